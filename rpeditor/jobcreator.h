#pragma once
// The job creator: hands out the next job id from the counter in the
// settings file and writes a new job as one job file in the folder jobs.
#include "rules/jobs.h"
#include "ui/declaration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>

namespace ui {
class SaveReport;
} // namespace ui

namespace lorimen {

class JobCreator : public QWidget {
    Q_OBJECT
public:
    // Builds the window and loads it (load()).
    explicit JobCreator(const QString& programFolder, QWidget* parent = nullptr);

    // The window's controls: the id the next job gets, the job's fields, the
    // seven command boxes on their blue ground and the create button.
    static ui::Declaration declaration();

    // Shows the id the next job gets and offers the positions.
    void load();
    // What the create button does: advances the job counter, writes the job
    // file and readies the window for the next job, or tells why not. A job
    // file of the same name, letter case aside, is replaced only when the
    // operator says Yes to replacing it.
    void create();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The job as the boxes hold it, without its id.
    jobs::Job typedJob() const;
    // True, with why in report, for a job that cannot be written.
    bool refused(const jobs::Job& job, ui::SaveReport& report) const;
    // False when the job holds characters the code page cannot hold and
    // the operator does not want them stored as "?".
    bool mayStore(const jobs::Job& job);
    // False when a job file of the name exists and the operator does not
    // want it replaced.
    bool mayReplace(const jobs::Job& job);
    void createInto(jobs::Job job, ui::SaveReport& report);
    // The id label := the id the next job gets, the stored counter plus one.
    void showNextId();

    QLabel* idLabel_;
    QLineEdit* nameBox_;
    QLineEdit* descriptionBox_;
    QLineEdit* wageBox_;
    QComboBox* positionsBox_;
    QLineEdit* roomBox_;
    std::array<QCheckBox*, 7> commandBoxes_; // in the order of jobs::commands()
    QLineEdit* badgeBox_;
    QPushButton* createButton_;

    // The job counter as it was read when the window showed the id, or as
    // this window last wrote it.
    QString loadedCounter_;

    QString programFolder_;
    QString databasePath_;
    QPixmap background_;
};

} // namespace lorimen
