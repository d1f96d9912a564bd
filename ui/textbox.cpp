#include "ui/textbox.h"

#include "store/profile.h"

#include <QValidator>

namespace ui {
namespace {

// Turns every run of CR and LF into one blank; everything else is accepted.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (!input.contains('\r') && !input.contains('\n'))
            return Acceptable;
        QString joined;
        joined.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const bool lineBreak = input[i] == '\r' || input[i] == '\n';
            if (!lineBreak) {
                joined += input[i];
                continue;
            }
            const bool startsRun = i == 0 || (input[i - 1] != '\r' && input[i - 1] != '\n');
            if (startsRun)
                joined += ' ';
            else if (i < pos)
                --newPos; // a dropped character before the cursor
        }
        input = joined;
        pos = std::min<int>(newPos, joined.size());
        return Acceptable;
    }
};

} // namespace

void makeProfileTextBox(QLineEdit* box)
{
    box->setMaxLength(store::kMaxProfileValue);
    box->setValidator(new OneLineValidator(box));
}

} // namespace ui
