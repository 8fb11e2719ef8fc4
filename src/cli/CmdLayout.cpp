// layout: runs Generate on a diagram with its own settings, changed by the options, and saves.
#include <cstdint>
#include <cstdlib>
#include <map>

#include "CliCommand.h"
#include "document/CHarrisMatrixDoc.h"

uint64_t CliTotalCrossings(CHarrisMatrixDoc& doc)
{
    uint64_t total = 0;
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        total += doc.CountCrossings(i);
    return total;
}

namespace {
bool ParseInt(const std::string& text, int32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

int RunLayout(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    static const char* const numberOptions[] = {"--passes", "--level-increment", "--min-level-height",
                                                "--max-level-height", "--min-per-level", "--max-per-level",
                                                "--placement"};
    auto isNumberOption = [](const std::string& a) {
        for (const char* o : numberOptions)
            if (a == o)
                return true;
        return false;
    };
    std::map<std::string, int32_t> given;  // option → value
    int reduce = -1, merge = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--reduce" || a == "--no-reduce") {
            reduce = a == "--reduce";
        } else if (a == "--merge" || a == "--no-merge") {
            merge = a == "--merge";
        } else if (isNumberOption(a)) {
            int32_t v = 0;
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], v))
                return CliUsageError("layout", a + " needs a whole number");
            if (v < 0)
                return CliUsageError("layout", a + " must not be negative");
            given[a] = v;
            ++i;
        } else if (a.rfind("--", 0) == 0) {
            return CliUsageError("layout", "unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2)
        return CliUsageError("layout", "layout takes an input and an output file");
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;
    CDiagramProperties& p = doc.m_properties;
    auto apply = [&](const char* option, int32_t& field) {
        auto it = given.find(option);
        if (it != given.end())
            field = it->second;
    };
    apply("--passes", p.m_nPasses);
    apply("--placement", p.m_nHorizontalPlacement);
    apply("--level-increment", p.m_nLevelIncrement);
    apply("--min-level-height", p.m_nMinLevelHeight);
    apply("--max-level-height", p.m_nMaxLevelHeight);
    apply("--min-per-level", p.m_nMinStrataPerLevel);
    apply("--max-per-level", p.m_nMaxStrataPerLevel);
    if (reduce >= 0)
        p.m_bReduceRelations = reduce == 1;
    if (merge >= 0)
        p.m_bMergeRelations = merge == 1;
    // The layout needs at least one stratum per level and heights the view can draw.
    if (p.m_nMinStrataPerLevel < 1)
        return CliUsageError("layout", "--min-per-level must be at least 1");
    if (p.m_nMaxLevelHeight < p.m_nMinLevelHeight)
        return CliUsageError("layout", "--max-level-height must not be below the minimum");
    doc.GenerateDrawing();
    return CliSaveDocument(doc, files[1]) ? CLI_OK : CLI_FAILED;
}

const CliRegistrar layoutCommand(
    {"layout",
     "IN.hm OUT.hm [--passes N] [--placement N] [--reduce|--no-reduce] [--merge|--no-merge] [--level-increment N] "
     "[--min-level-height N] [--max-level-height N] [--min-per-level N] [--max-per-level N]",
     "lays the diagram out with its settings, changed by the options, and writes it", RunLayout});
}  // namespace
