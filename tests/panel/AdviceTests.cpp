/*
 * Holds the advice shown after a run or an error box to the README's troubleshooting table and to
 * the wording of each front. The table `endings` ties a worker, an outcome and the box's text to a
 * README row, and the tests feed these to lastWordFor(); texts that end no run go to adviceFor()
 * instead. The window's wording is the reference: it must equal the README cell, and the other
 * fronts' texts are derived from it by swapping one phrase. A new ending therefore needs both an
 * entry here and a README row.
 */
#include "firmware/FirmwareImages.h"
#include "panel/Advice.h"
#include "panel/PanelTexts.h"
#include "update/NoticeTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Worker = PanelControls::Worker;

// The README's troubleshooting table: what a person sees (its first cell) and what to do.
std::map<std::string, std::string> troubleshootingRows()
{
    // A README that cannot be opened yields no lines and so an empty map, which the calling test
    // reports before it looks up a row.
    std::ifstream readme(std::string(QTR_SOURCE_DIR) + "/README.md");
    std::map<std::string, std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);)
    {
        // Any other second-level heading ends the section, while a "### " heading does not match
        // and leaves it open.
        if (line.starts_with("## "))
            inSection = line == "## Troubleshooting";
        if (!inSection || !line.starts_with("| ") || !line.ends_with(" |"))
            continue;
        // The first " | " divides the cells, so a first cell must not contain one itself. A
        // one-cell line has none, because its closing bar has no space after it.
        const auto middle = line.find(" | ");
        if (middle == std::string::npos || line.starts_with("| ---"))
            continue;
        // The 5 is the three-character separator plus the closing " |". For "| a | b |", size 9
        // and middle 3, the key is substr(2, 1) = "a" and the value substr(6, 1) = "b". A repeated
        // first cell would overwrite the earlier row.
        rows[line.substr(2, middle - 2)] = line.substr(middle + 3, line.size() - middle - 5);
    }
    // The header row has the same shape as a data row, so it was collected with them.
    rows.erase("what you see");
    return rows;
}

// Each ending that leaves a person something to do, as the engine ends it, and the README row
// that names it.
struct Ending
{
    // The key into the README's rows, which has to match the first cell exactly, quotation marks
    // included.
    std::string row;
    Worker run;
    RunOutcome outcome;
    std::string shown;
};

// Several endings may share a row, and then all of them must produce the same advice. "Time out
// error(3)" has two rows because a failed check lets a person press the buttons again and a failed
// update does not.
const std::vector<Ending> endings{
    {"\"Firmware update completed!\"", Worker::update, RunOutcome::completed,
     NoticeText::updateCompleted},
    {"\"No need to update.\"", Worker::update, RunOutcome::nothingToUpdate,
     NoticeText::nothingToUpdate},
    {"\"Illegal device connected.\"", Worker::versionCheck, RunOutcome::identificationFailed,
     NoticeText::wrongDevice},
    {"\"Illegal device connected.\"", Worker::update, RunOutcome::identificationFailed,
     NoticeText::wrongDevice},
    {"\"Please set the Version-up mode.\"", Worker::update, RunOutcome::failed,
     NoticeText::notInVersionUpMode},
    {"\"Time out error(1)\"", Worker::versionCheck, RunOutcome::identificationFailed,
     NoticeText::identificationTimeOut},
    {"\"Time out error(1)\"", Worker::update, RunOutcome::identificationFailed,
     NoticeText::identificationTimeOut},
    {"\"Time out error(2)\"", Worker::update, RunOutcome::failed, NoticeText::beginUpdateTimeOut},
    {"\"Time out error(3)\" after \"Version Check\"", Worker::versionCheck, RunOutcome::failed,
     NoticeText::readOrEraseTimeOut},
    {"\"Time out error(3)\" after \"Execute\"", Worker::update, RunOutcome::planFailed,
     NoticeText::readOrEraseTimeOut},
    {"\"Time out error(3)\" after \"Execute\"", Worker::update, RunOutcome::failed,
     NoticeText::readOrEraseTimeOut},
    {"\"Time out error(4)\"", Worker::update, RunOutcome::failed, NoticeText::codePacketTimeOut},
    {"\"Time out error(5)\"", Worker::update, RunOutcome::failed, NoticeText::endUpdateTimeOut},
    {"\"Transfer error occurred.\"", Worker::update, RunOutcome::failed, NoticeText::transferError},
};

// The boxes that end no run, and the README row that names each.
const std::map<std::string, std::string> boxesOutsideARun{
    {PanelText::inputWillNotOpen, "\"Can't open MIDI In device.\""},
    {PanelText::outputWillNotOpen, "\"Can't open MIDI Out device.\""},
};
// One row covers both the load failure and the invalid image, for every firmware image.
constexpr const char* imageRow = "\"Failed to load … file.\" or \"Invalid … file.\" at start-up";
// The rows whose advice is the README's alone.
const std::set<std::string> readmeOnlyRows{
    "The device lists are empty; \"Connect the QTR-4 and press Rescan Device.\"",
    "No QTR-4 port on Windows"};

std::string describe(const Ending& ending)
{
    return ending.row + (ending.run == Worker::update ? " in an update, " : " in a check, ") +
           runOutcomeName(ending.outcome);
}

// Each front's way to go on, where no run is left and where one is.
struct WayOn
{
    AdviceFront front;
    const char* noRunLeft;
    const char* runLeft;
};
// The order matters: the tests take entry 0 as the window, whose phrases are searched for, and
// entry 2 as the command line.
const std::vector<WayOn> waysOn{
    {AdviceFront::window, "start the program again",
     "press \"Version Check\" or \"Execute\" again"},
    {AdviceFront::page, "press \"Start again\"", "press \"Version Check\" or \"Execute\" again"},
    {AdviceFront::commandLine, "run the command again", "run the command again"},
};

// Replaces the first occurrence only. Text without the phrase comes back unchanged, so an ending
// with no way to go on must read the same on every front.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST(Advice, TheReadmesTroubleshootingTableGivesTheWindowsWords)
{
    const auto rows = troubleshootingRows();
    ASSERT_FALSE(rows.empty()) << "no troubleshooting table in README.md";

    // Collects each row that something here accounts for; the last loop then fails on any README
    // row left over. The README-only rows are merely excused there, and their presence is not
    // checked.
    std::set<std::string> named = readmeOnlyRows;
    for (const auto& ending : endings)
    {
        // A missing row has to stop the test here, since at() would throw on it.
        ASSERT_TRUE(rows.contains(ending.row)) << "README.md has no row " << ending.row;
        EXPECT_EQ(rows.at(ending.row),
                  lastWordFor({ending.run, ending.outcome, ending.shown}, AdviceFront::window))
            << describe(ending);
        named.insert(ending.row);
    }
    for (const auto& [text, row] : boxesOutsideARun)
    {
        ASSERT_TRUE(rows.contains(row)) << "README.md has no row " << row;
        EXPECT_EQ(rows.at(row), adviceFor(text, AdviceFront::window)) << row;
        named.insert(row);
    }
    for (const auto& image : firmwareImages)
        for (const char* text : {image.loadFailedText, image.invalidText})
        {
            ASSERT_TRUE(rows.contains(imageRow));
            EXPECT_EQ(rows.at(imageRow), adviceFor(text, AdviceFront::window)) << text;
        }
    named.insert(imageRow);
    // A row for a text the updater no longer words this way would mislead.
    for (const auto& [row, advice] : rows)
        EXPECT_TRUE(named.contains(row)) << "README.md's row " << row << " is no ending's";
}

// One text, with each front's own way to go on filled in: never a copy per front.
TEST(Advice, EachFrontReadsTheOneTextWithItsOwnWayOn)
{
    for (const auto& ending : endings)
    {
        const RunEnding end{ending.run, ending.outcome, ending.shown};
        const auto window = lastWordFor(end, AdviceFront::window);
        ASSERT_FALSE(window.empty()) << describe(ending);
        // The window's text itself tells which phrase it carries, and that decides which one is
        // swapped for the other fronts. "Time out error(4)" must carry "start the program again",
        // so the page is expected to say "press "Start again"" in its place and the command line
        // "run the command again".
        const bool runLeft = window.find(waysOn[0].runLeft) != std::string::npos;
        const bool noRunLeft = window.find(waysOn[0].noRunLeft) != std::string::npos;
        // A version check that identified the device gives the buttons back; every other
        // failure here leaves only "Exit".
        const bool buttonsBack =
            ending.run == Worker::versionCheck && ending.outcome == RunOutcome::failed;
        EXPECT_EQ(runLeft, buttonsBack) << describe(ending) << ": " << window;
        // These two outcomes are no failures, so neither phrase may appear, although the text must
        // still not be empty.
        if (ending.outcome == RunOutcome::completed ||
            ending.outcome == RunOutcome::nothingToUpdate)
            EXPECT_FALSE(noRunLeft || runLeft) << describe(ending);
        else
            EXPECT_TRUE(noRunLeft || runLeft) << describe(ending) << ": " << window;
        for (const auto& way : waysOn)
        {
            const auto expected = runLeft ? replaced(window, waysOn[0].runLeft, way.runLeft)
                                          : replaced(window, waysOn[0].noRunLeft, way.noRunLeft);
            EXPECT_EQ(lastWordFor(end, way.front), expected) << describe(ending);
        }
    }
    // These boxes end no run, so only the phrase for trying again is swapped. If the window's
    // advice lacks it, both fronts must give identical text.
    for (const auto& [text, row] : boxesOutsideARun)
        EXPECT_EQ(
            adviceFor(text, AdviceFront::commandLine),
            replaced(adviceFor(text, AdviceFront::window), waysOn[0].runLeft, waysOn[2].runLeft))
            << row;
}

// Where the box's text means nothing was erased, no front may say otherwise: what was written is
// kept only where something was.
TEST(Advice, TheLastWordNeverContradictsTheBox)
{
    for (const auto& ending : endings)
    {
        // A version check counts whatever its outcome. An update counts only if it ended at
        // identification, at the mode request or at the begin step; "Time out error(3)" in an
        // update, for example, is skipped.
        const bool nothingErased = ending.outcome == RunOutcome::identificationFailed ||
                                   ending.shown == NoticeText::notInVersionUpMode ||
                                   ending.shown == NoticeText::beginUpdateTimeOut ||
                                   (ending.run == Worker::versionCheck);
        if (!nothingErased)
            continue;
        for (const auto& way : waysOn)
        {
            const auto word = lastWordFor({ending.run, ending.outcome, ending.shown}, way.front);
            // Leaving out the first letter matches both "Nothing" and "nothing".
            EXPECT_TRUE(word.find("othing was erased") != std::string::npos ||
                        word.find("othing was written") != std::string::npos)
                << describe(ending) << ": " << word;
            // "keeps" belongs to advice about data already written, which would contradict a box
            // that means nothing was erased.
            EXPECT_EQ(word.find("keeps"), std::string::npos) << describe(ending) << ": " << word;
        }
    }
    const auto completed = lastWordFor(
        {Worker::update, RunOutcome::completed, NoticeText::updateCompleted}, AdviceFront::page);
    EXPECT_NE(completed.find("may now be disconnected"), std::string::npos) << completed;
}

TEST(Advice, EndingsThatLeaveNothingToDoHaveNoWord)
{
    // The last entry shows that a failed outcome is not enough: the text must be a known one too,
    // or the result is empty.
    const std::vector<RunEnding> quiet{
        {Worker::versionCheck, RunOutcome::completed, NoticeText::versionReportTitle},
        {Worker::versionCheck, RunOutcome::completed, ""},
        {Worker::update, RunOutcome::declined, ""},
        {Worker::update, RunOutcome::stopped, ""},
        {Worker::versionCheck, RunOutcome::stopped, ""},
        {Worker::update, RunOutcome::failed, "a text the updater never shows"},
    };
    for (const auto& end : quiet)
        for (const auto& way : waysOn)
            EXPECT_EQ(lastWordFor(end, way.front), "")
                << runOutcomeName(end.outcome) << " \"" << end.shownText << "\"";
    // A completed update has a last word as an ending, but its text alone gives no advice. The two
    // functions are thus not interchangeable.
    for (const char* text : {NoticeText::updateCompleted, NoticeText::nothingToUpdate, "", "OK"})
        EXPECT_EQ(adviceFor(text, AdviceFront::page), "") << text;
}
