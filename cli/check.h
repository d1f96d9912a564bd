#pragma once
// hoteldb check: what the server or the windows would trip over in a tree.
#include <QString>
#include <optional>
#include <vector>

namespace hoteldb {

struct Finding {
    enum class Severity { Error, Warning };
    Severity severity;
    QString kind;    // a short name of the finding, for scripts ("user-without-name")
    QString path;    // relative to the tree's folder, with slashes
    QString message; // what is wrong, in a sentence
};

// Every finding of the tree in folder (the folder that holds database and
// locale), in the order the checks find them; nothing when its database
// folder is not there or cannot be listed.
std::optional<std::vector<Finding>> checkTree(const QString& folder);

} // namespace hoteldb
