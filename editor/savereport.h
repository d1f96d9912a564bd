#pragma once
// The Editor's panels tell the files a save could not write in a box titled
// "Server". The report itself is shared with Lorimen's windows:
// ui/savereport.h.
#include "ui/savereport.h"

class SaveReport : public ui::SaveReport {
public:
    SaveReport() : ui::SaveReport(QStringLiteral("Server")) {}
};
