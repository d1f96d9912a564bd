#pragma once
// What every panel of the main window is given: the module-wide paths, set
// once by the main window's start-up, and the step that brings the panel's
// tab into view (ActivateTab), which every tab loader runs first.
#include <QString>
#include <functional>

struct TabContext {
    QString programFolder;          // the folder that holds the program (host form)
    QString databasePath;           // the database root, ending with a backslash
    QString settingsPath;           // configuration\settings.ini under the root
    std::function<void()> activate; // ActivateTab for this panel's tab
};
