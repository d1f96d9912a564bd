#include "ui/textbox.h"

#include "rules/textlines.h"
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
        if (!textlines::holdsLineBreak(input))
            return Acceptable;
        // The cursor stays after what stood before it.
        pos = int(textlines::oneLine(input.left(pos)).size());
        input = textlines::oneLine(input);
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
