#pragma once
// The values of configuration\settings.ini that the Editor's main, limits,
// word filter and club panels show and save, and how each is shown and
// written; and the server's language, which the room categories' names
// follow (no panel changes it).
#include <QString>
#include <optional>
#include <vector>

namespace settings {

enum class Kind {
    Text,          // written as typed, on one line (a line break becomes a blank)
    ShownOnly,     // shown by its panel, never changed there
    Switch,        // a check box's digit: "0" off, "1" on ("2", greyed, only from a file)
    WelcomeSwitch, // welcome_message: the flag before its first comma
    WelcomeText,   // welcome_message: the text after its first comma
    Present,       // a club present: ";a;b", each item a club furniture folder
    Badge,         // a club badge: ";code", shown without its first character
    Language,      // lang: empty, or the name of one folder under the program's locale folder
};

// One value of a panel: the name hoteldb knows it by, its panel, where it
// is stored, and its kind.
struct Key {
    const char* name;
    const char* panel;
    const char* section;
    const char* key;
    Kind kind;
};

// Every value, panel by panel in the order the panels save them.
const std::vector<Key>& keys();

// The values of one panel ("main", "limits", "filter", "club"), in the
// order it saves them: what the Editor's panel writes, and hoteldb with it.
// The language is of "categories", whose names go to its file.
std::vector<Key> ofPanel(const char* panel);

// The value of a name, letter case aside.
std::optional<Key> find(const QString& name);

// welcome_message as the main panel shows it: the box is ticked when the
// first comma-separated field is "1" or the value is empty; the text is
// what follows the first comma (none when there is no comma).
struct Welcome {
    bool on = true;
    std::optional<QString> text;
};
Welcome welcome(const QString& value);

// The value the main panel saves: the flag's digit, a comma, the text.
QString welcomeValue(bool on, const QString& text);

} // namespace settings
