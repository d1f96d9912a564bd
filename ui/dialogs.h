#pragma once
// The one seam for message boxes and the input box. The programs show real
// QMessageBox / QInputDialog windows; a test installs a DialogRecorder,
// which logs every box and answers them instead.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, MineOrStored, SaveAnywayCancel };
enum class Answer { Ok, Cancel, Yes, No, KeepMine, KeepStored, SaveAnyway };

// Shows a message box and returns the button the operator chose. An empty
// title shows the program's title (the application name). defaultButton is
// the button Enter presses (No for a question whose Yes loses data); none:
// the box's usual one.
Answer messageBox(QWidget* parent, const QString& text, const QString& title = {},
                  Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
                  std::optional<Answer> defaultButton = std::nullopt);

// Shows the modal input box; Cancel (or Escape) gives an empty text, as OK
// with an empty box does.
QString inputBox(QWidget* parent, const QString& prompt, const QString& title = {},
                 const QString& defaultText = {});

// Asks which value of one field to keep when another program stored a new
// one since the window loaded it and the operator edited it too: "Keep
// mine" or "Keep the stored one" (also Escape). A secret (a password) is
// not shown, only that it differs. Gives Answer::KeepMine or KeepStored.
Answer askWhichToKeep(QWidget* parent, const QString& field, const QString& mine,
                      const QString& stored, bool secret = false);

// A text a save is about to store, with the caption of its field.
struct TypedText {
    QString field;
    QString text;
    bool secret = false; // a password: its characters are not named
};

// Asks, once for a save and before it writes anything, when texts hold
// characters the code page cannot hold (each would be stored as "?"),
// naming them and their fields: "Save anyway" or "Cancel" (also Escape).
// True when there are none, or the operator chose Save anyway.
bool mayStore(QWidget* parent, const std::vector<TypedText>& texts);

// While one exists, boxes are recorded and answered, not shown.
class DialogRecorder {
public:
    struct Box {
        QString text;
        QString title; // as shown: the application name when none was given
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        bool isInput = false;
        std::optional<Answer> defaultButton; // as asked for; none: the box's usual one
    };

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    std::vector<Box> boxes;
    // Answers for message boxes, taken in turn; when empty the first button
    // of the box (OK, Yes, Keep mine or Save anyway) is chosen.
    std::deque<Answer> answers;
    // Texts the input boxes return, taken in turn; when empty they return
    // an empty text (as Cancel does).
    std::deque<QString> inputs;
    // When set, called with each box as it is recorded, before it is
    // answered: what happens while the operator reads it (another program
    // writing the file a question is about).
    std::function<void(const Box&)> onBox;

    // The texts of the recorded boxes, in order.
    std::vector<QString> texts() const;
};

} // namespace ui
