#include "firmware/FirmwareImages.h"
#include "panel/Advice.h"
#include "panel/PanelTexts.h"
#include "update/NoticeTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
// The README's troubleshooting table: what a person sees (its first cell) and what to do.
std::map<std::string, std::string> troubleshootingRows()
{
    std::ifstream readme(std::string(QTR_SOURCE_DIR) + "/README.md");
    std::map<std::string, std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);)
    {
        if (line.starts_with("## "))
            inSection = line == "## Troubleshooting";
        if (!inSection || !line.starts_with("| ") || !line.ends_with(" |"))
            continue;
        const auto middle = line.find(" | ");
        if (middle == std::string::npos)
            continue;
        rows[line.substr(2, middle - 2)] = line.substr(middle + 3, line.size() - middle - 5);
    }
    return rows;
}

// Every text a run can end in that leaves a person something to do, and the README row that names
// it.
const std::map<std::string, std::string> textsAndRows{
    {NoticeText::wrongDevice, "\"Illegal device connected.\""},
    {NoticeText::notInVersionUpMode, "\"Please set the Version-up mode.\""},
    {NoticeText::identificationTimeOut, "\"Time out error(1)\""},
    {NoticeText::beginUpdateTimeOut, "\"Time out error(2)\""},
    {NoticeText::readOrEraseTimeOut, "\"Time out error(3)\""},
    {NoticeText::codePacketTimeOut, "\"Time out error(4)\""},
    {NoticeText::endUpdateTimeOut, "\"Time out error(5)\""},
    {NoticeText::transferError, "\"Transfer error occurred.\""},
    {PanelText::inputWillNotOpen, "\"Can't open MIDI In device.\""},
    {PanelText::outputWillNotOpen, "\"Can't open MIDI Out device.\""},
};
constexpr const char* imageRow = "\"Failed to load … file.\" or \"Invalid … file.\" at start-up";
} // namespace

TEST(Advice, TheReadmesTroubleshootingTableSaysWhatTheUpdaterSays)
{
    const auto rows = troubleshootingRows();
    ASSERT_FALSE(rows.empty()) << "no troubleshooting table in README.md";

    for (const auto& [text, row] : textsAndRows)
    {
        const char* advice = adviceFor(text);
        ASSERT_NE(advice, nullptr) << text;
        ASSERT_TRUE(rows.contains(row)) << "README.md has no row " << row;
        EXPECT_EQ(rows.at(row), advice) << row;
    }
    for (const auto& image : firmwareImages)
        for (const char* text : {image.loadFailedText, image.invalidText})
        {
            ASSERT_NE(adviceFor(text), nullptr) << text;
            ASSERT_TRUE(rows.contains(imageRow));
            EXPECT_EQ(rows.at(imageRow), adviceFor(text)) << text;
        }
}

TEST(Advice, ARunThatWentWellNeedsNone)
{
    for (const char* text : {NoticeText::updateCompleted, NoticeText::nothingToUpdate, "", "OK"})
        EXPECT_EQ(adviceFor(text), nullptr) << text;
}
