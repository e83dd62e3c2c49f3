// Runs every route excerpt of docs/guide.md through zendrik-cli with the options and the seed its
// block names, and compares what Zendrik writes with the result the guide shows beside it.
//
// An excerpt is a "```csv route seed=N set=FIELD=VALUE,FIELD=VALUE" block followed by a
// "```csv result" block. The result shows the written route without its developer-id line (and
// without the empty line it begins with), or, with "positions=150,175", only the written lines
// at those positions. Blocks "```text file=NAME" before the route are written into the working
// folder first (a signal system's sigsys.txt); their "§" is written as the byte 0xA7.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_harness.h"
#include "support/markdown_examples.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;
using testing::MarkdownBlock;
using testing::MarkdownExample;

// Route files have CR LF line ends; the guide shows line feeds.
std::string routeFileText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC2\xA7") == 0) {
            out += '\xA7';
            ++i;
            continue;
        }
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The written route as a result block shows it.
std::vector<std::string> shownPart(const std::string& written, const MarkdownBlock& result) {
    std::vector<std::string> all = lines(written);
    while (!all.empty() && all.front().empty()) all.erase(all.begin());
    std::vector<std::string> shown;
    std::set<std::string> positions;
    if (result.attributes.count("positions") != 0)
        for (const std::string& position : splitAt(result.attributes.at("positions"), ','))
            positions.insert(position);
    for (const std::string& line : all) {
        if (line.rfind("route.developerid ", 0) == 0) continue;
        if (!positions.empty() && positions.count(line.substr(0, line.find(','))) == 0) continue;
        shown.push_back(line);
    }
    return shown;
}

std::vector<std::string> processExcerpt(const MarkdownExample& example) {
    CliWorkFolder work;
    for (const MarkdownBlock& file : example.files)
        work.write(file.attributes.at("file"), routeFileText(file.text));
    work.write("routes/excerpt.csv", routeFileText(example.start.text));
    std::vector<std::string> arguments = {"process",
                                          "routes/excerpt.csv",
                                          "--quiet",
                                          "--out",
                                          "written.csv",
                                          "--seed",
                                          example.start.attributes.at("seed")};
    if (example.start.attributes.count("set") != 0)
        for (const std::string& option : splitAt(example.start.attributes.at("set"), ',')) {
            arguments.push_back("--set");
            arguments.push_back(option);
        }
    const CliResult run = work.run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return shownPart(work.read("written.csv"), *example.part("result"));
}

TEST(GuideExcerpts, EveryRouteExcerptGivesTheResultTheGuideShows) {
    const std::string path = std::string(ZENDRIK_DOCS) + "/guide.md";
    const std::vector<MarkdownBlock> blocks = testing::markdownBlocks(testing::readDocument(path));

    // A route block without a role would be an excerpt nobody checks.
    for (const MarkdownBlock& block : blocks)
        EXPECT_FALSE(block.language == "csv" && block.role.empty())
            << "guide.md:" << block.line << ": a csv block needs a role (route or result)";
    // A result before the first route belongs to no excerpt.
    for (const MarkdownBlock& block : blocks) {
        if (block.role == "route") break;
        EXPECT_NE(block.role, "result") << "guide.md:" << block.line << ": a result without route";
    }

    const std::vector<MarkdownExample> examples = testing::markdownExamples(blocks, "route");
    EXPECT_GE(examples.size(), 10u);
    for (const MarkdownExample& example : examples) {
        SCOPED_TRACE("guide.md:" + std::to_string(example.start.line));
        ASSERT_EQ(example.start.attributes.count("seed"), 1u) << "an excerpt names its seed";
        const MarkdownBlock* result = example.part("result");
        ASSERT_NE(result, nullptr) << "the excerpt shows no result";
        // The blocks of other languages after it (the templates' examples) are not its parts.
        for (const MarkdownBlock& part : example.parts)
            if (part.language == "csv") {
                EXPECT_EQ(part.role, "result") << "guide.md:" << part.line << ": unknown role";
            }
        const std::vector<std::string> shown = processExcerpt(example);
        const std::vector<std::string> expected = lines(result->text);
        for (std::size_t i = 0; i < shown.size() || i < expected.size(); ++i)
            EXPECT_EQ(i < shown.size() ? shown[i] : "(no line)",
                      i < expected.size() ? expected[i] : "(no line)")
                << "guide.md:" << result->line + 1 + static_cast<int>(i) << ": result line";
    }
}

}  // namespace
}  // namespace zendrik
