#pragma once
// What the hoteldb tests share: running hoteldb (in this process, or the
// built program as a child), a fixture tree in the windows' own form, and
// comparing two trees byte for byte.
#include "support/drive.h"
#include "support/tree.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Runs hoteldb on the tree in this process (runHoteldb of support/drive.h),
// with its history of saves in a folder of the test run's own.
Ran runHoteldb(const FixtureTree& tree, const QStringList& arguments, const QByteArray& input = {});

// The message hoteldb prints for a refusal of words.
QString refusedWith(const QString& words);

// Runs a built program as a child process in workingFolder and waits for it
// to end (killing it after timeoutMs).
Ran runProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
               const QProcessEnvironment& environment, int timeoutMs = 30000);

// A hotel in the form the windows save it in: every key a panel writes is
// there, in the form the panel writes it, so that a save writes back
// unchanged what the operator did not edit.
void writeHotel(FixtureTree& tree);

// A test on the hotel of writeHotel, with its history of saves in a
// folder of its own; run() runs hoteldb on it.
class HotelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        writeHotel(tree);
    }
    void TearDown() override { qunsetenv("HOTEL_HISTORY_DIR"); }

    Ran run(const QStringList& arguments, const QByteArray& input = {})
    {
        return runHoteldb(tree, arguments, input);
    }

    QTemporaryDir historyDir;
    FixtureTree tree;
};

// The files and folders whose bytes differ between two trees (each path
// relative to its tree's folder), for a failure's message.
QStringList differences(const FixtureTree& a, const FixtureTree& b);

// The paths whose bytes differ from a snapshot taken before, for a
// failure's message.
QStringList changedSince(const std::map<QString, QByteArray>& before, const FixtureTree& tree);

// Test failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The interface texts of the fixture, as the windows show them.
inline const char* const kUserMissing = "This user does not exist.";
