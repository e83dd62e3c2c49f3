// Runs every example of docs/templates.md and docs/guide.md that is a template: the template
// (with the files it includes) goes through the include and macro stage and the template stage
// as a .kvt route would, and the text and the messages it gives must be those the document shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/random_generator.h"
#include "foundation/text_buffer.h"
#include "model/named_tables.h"
#include "platform/recording_user_interface.h"
#include "preprocessor/include_macro_stage.h"
#include "preprocessor/template_environment.h"
#include "preprocessor/template_stage.h"
#include "support/markdown_examples.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

using testing::MarkdownBlock;
using testing::MarkdownExample;

// The documents show plain line feeds; route files have CR LF line ends.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
std::string withoutCr(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}
// Line feeds at the start and the end do not show in the documents' blocks.
std::string trimmedLineFeeds(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto start = text.find_first_not_of('\n');
    return start == std::string::npos ? std::string() : text.substr(start);
}
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct ExampleRun {
    std::string text;
    std::string errors;  // as zendrik-cli prints them: "Error: MESSAGE" and the detail line
};

ExampleRun runTemplateExample(const MarkdownExample& example) {
    testing::TempFolder folder;
    for (const MarkdownBlock& file : example.files)
        folder.write(file.attributes.at("file"), withCrLf(file.text));

    RecordingUserInterface ui;
    const auto& attributes = example.start.attributes;
    if (attributes.count("answers") != 0) {
        std::istringstream answers(attributes.at("answers"));
        for (std::string answer; std::getline(answers, answer, ',');)
            ui.answers.push_back(answer == "yes");
    }
    NamedTables tables;
    RandomGenerator random;
    random.seed(static_cast<std::uint32_t>(
        std::stoul(attributes.count("seed") != 0 ? attributes.at("seed") : "1")));
    const std::string train = attributes.count("train") != 0 ? attributes.at("train") : "DemoTrain";
    const std::string includeFolder = folder.path();
    TemplateEnvironment env{tables, random, ui, train, includeFolder};

    TextBuffer text = TextBuffer::fromText(withCrLf(example.start.text));
    if (expandIncludesAndMacros(env, text, nullptr)) runTemplateStage(env, text, nullptr);

    ExampleRun run;
    run.text = withoutCr(std::string(text.text()));
    // Shown as zendrik-cli prints them: the detail on the line after the message.
    for (const RecordedMessage& message : ui.messages) {
        if (message.kind != RecordedMessage::Kind::Error) continue;
        std::string shown = message.text;
        const auto gap = shown.find("\n\n");
        if (gap != std::string::npos) shown.erase(gap, 1);
        run.errors += "Error: " + shown + "\n";
    }
    // The route folder is a temporary one; the document names a folder of its choice.
    replaceAll(run.errors, folder.path(),
               attributes.count("folder") != 0 ? attributes.at("folder") : "ROUTES");
#ifdef _WIN32
    // The document shows paths as POSIX systems write them.
    replaceAll(run.errors, "\\", "/");
#endif
    if (std::getenv("ZENDRIK_SHOW_EXAMPLES") != nullptr)
        std::printf("---- line %d\n%s\n---- errors\n%s", example.start.line, run.text.c_str(),
                    run.errors.c_str());
    return run;
}

void checkTemplateExamples(const std::string& documentName, std::size_t minimumExamples) {
    const std::string path = std::string(ZENDRIK_DOCS) + "/" + documentName;
    const std::vector<MarkdownBlock> blocks = testing::markdownBlocks(testing::readDocument(path));
    // A template block without a role would be an example nobody checks.
    for (const MarkdownBlock& block : blocks)
        EXPECT_FALSE(block.language == "kvt" && block.role.empty() &&
                     block.attributes.count("file") == 0)
            << documentName << ":" << block.line << ": a kvt block needs a role";

    const std::vector<MarkdownExample> examples = testing::markdownExamples(blocks, "template");
    EXPECT_GE(examples.size(), minimumExamples) << documentName;
    for (const MarkdownExample& example : examples) {
        SCOPED_TRACE(documentName + ":" + std::to_string(example.start.line));
        const MarkdownBlock* output = example.part("output");
        ASSERT_NE(output, nullptr) << "the example shows no output";
        const ExampleRun run = runTemplateExample(example);
        EXPECT_EQ(trimmedLineFeeds(run.text), trimmedLineFeeds(output->text));
        const MarkdownBlock* errors = example.part("errors");
        EXPECT_EQ(run.errors, errors != nullptr ? errors->text : "");
    }
}

TEST(DocumentedTemplates, TemplateReferenceExamplesGiveTheOutputShown) {
    checkTemplateExamples("templates.md", 20);
}

TEST(DocumentedTemplates, GuideExamplesGiveTheOutputShown) {
    checkTemplateExamples("guide.md", 0);
}

}  // namespace
}  // namespace zendrik
