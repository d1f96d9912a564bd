#include "cli/command.h"

#include <algorithm>

namespace hoteldb {

OptionSpec jsonOption()
{
    return {"json", {}, "JSON for scripts, in place of aligned text"};
}

OptionSpec dryRunOption()
{
    return {"dry-run", {}, "shows which files would change, and how; changes none"};
}

OptionSpec sortOption()
{
    return {"sort", {}, "in the order the windows' sorted lists show (letter case aside)"};
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = [] {
        std::vector<Command> list;
        for (auto area : {settingsCommands, usersCommands, roomsCommands, ranksCommands,
                          jobsCommands, checkCommands, historyCommands, serveCommands})
            for (Command& command : area()) {
                // Every command that prints answers in JSON when asked.
                if (command.answersJson &&
                    std::none_of(command.options.begin(), command.options.end(),
                                 [](const OptionSpec& option) { return option.name == "json"; }))
                    command.options.insert(command.options.begin(), jsonOption());
                list.push_back(std::move(command));
            }
        return list;
    }();
    return all;
}

} // namespace hoteldb
