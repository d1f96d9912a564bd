#include "rules/settings.h"

namespace settings {

const std::vector<Key>& keys()
{
    static const std::vector<Key> list = [] {
        std::vector<Key> made = {
            {"port", "main", "server", "port", Kind::Text},
            {"connection_limit", "main", "server", "connection_limit", Kind::ShownOnly},
            {"bobba_filter", "main", "config", "bobba_filter", Kind::Switch},
            {"console", "main", "config", "console", Kind::Switch},
            {"welcome_message", "main", "config", "welcome_message", Kind::WelcomeSwitch},
            {"welcome_text", "main", "config", "welcome_message", Kind::WelcomeText},
            {"freehcclothes", "main", "config", "freehcclothes", Kind::Switch},
            {"maxroomsperuser", "limits", "config", "maxroomsperuser", Kind::Text},
            {"maxguestroomsinlist", "limits", "config", "maxguestroomsinlist", Kind::Text},
            {"maxfavouriterooms", "limits", "config", "maxfavouriterooms", Kind::Text},
            {"maxrollersinroom", "limits", "config", "maxrollersinroom", Kind::Text},
            {"maxpetsinroom", "limits", "config", "maxpetsinroom", Kind::Text},
            {"replacement", "filter", "config", "replacement", Kind::Text},
        };
        static const char* const presents[] = {"present1", "present2",  "present3", "present4",
                                               "present5", "present6",  "present7", "present8",
                                               "present9", "present10", "present11"};
        for (const char* present : presents)
            made.push_back({present, "club", "HC", present, Kind::Present});
        made.push_back({"hcbadge", "club", "HC", "hcbadge", Kind::Badge});
        made.push_back({"hcbadge2", "club", "HC", "hcbadge2", Kind::Badge});
        made.push_back({"lang", "categories", "server", "lang", Kind::Language});
        return made;
    }();
    return list;
}

std::vector<Key> ofPanel(const char* panel)
{
    std::vector<Key> found;
    for (const Key& key : keys())
        if (qstrcmp(key.panel, panel) == 0)
            found.push_back(key);
    return found;
}

std::optional<Key> find(const QString& name)
{
    // Names are unique in the table, so the first match is the only one. The caller gets a copy of
    // the entry.
    for (const Key& key : keys())
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return key;
    return std::nullopt;
}

Welcome welcome(const QString& value)
{
    // "flag,text": the flag is the field before the first comma; every
    // further comma belongs to the text. An empty value counts as on.
    const qsizetype comma = value.indexOf(',');
    Welcome shown;
    // "1,Hi, you" is on with the text "Hi, you", and "1" alone is on. ",Hi" is off, because its
    // flag field is empty while the value is not.
    shown.on = value.isEmpty() || value.left(comma < 0 ? value.size() : comma) == "1";
    // "1," gives an empty text, whereas "1" leaves text unset, so a caller can tell the two apart.
    if (comma >= 0)
        shown.text = value.mid(comma + 1);
    return shown;
}

QString welcomeValue(bool on, const QString& text)
{
    // The comma is written even for an empty text, so welcome reads back a set, empty text.
    return QString(on ? "1" : "0") + ',' + text;
}

} // namespace settings
