// SPDX-License-Identifier: GPL-3.0-or-later
// Times a recovery copy of a laid-out diagram of 20,000 strata (200 levels of 100, see
// BuildLaidOutDiagram): the part the desktop program does on its own thread while the user edits
// (serializing to memory and handing the bytes to the writer) and the part the writer thread does
// (writing and replacing the copy on disk). Also the synthetic generator's 20,000-strata matrix,
// as imported and laid out on level 1. The first copy of each grows its buffer; the others are
// sized by the one before, as in the desktop program.
//   bench_recovery [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "MatrixGenerator.h"
#include "app/HM_RecoveryStore.h"
#include "app/HM_RecoveryWriter.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The process's CPU time: the writer thread is idle while the copy is serialized, so this is the
// editing thread's, and on a busy shared machine the steadier figure.
double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Stats {
    std::vector<double> ms;
    void Print(const char* what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-34s median %8.2f ms   worst %8.2f ms   best %8.2f ms\n", what, ms[ms.size() / 2], ms.back(),
                    ms.front());
    }
};

void Measure(const char* name, CHarrisMatrixDoc& doc, HM_RecoveryStore& store, int runs)
{
    Stats serialize, serializeCpu, handOff, write;
    std::size_t bytes = 0;
    {
        HM_RecoveryWriter writer(store);
        HM_RecoveryInfo info;
        info.title = name;
        for (int i = 0; i < runs; ++i) {
            // As the desktop program does it: the buffer sized by the copy before.
            const double c0 = CpuMs();
            const auto t0 = Clock::now();
            std::vector<uint8_t> image = doc.SaveToMemory(bytes + bytes / 8);
            const auto t1 = Clock::now();
            serializeCpu.ms.push_back(CpuMs() - c0);
            bytes = image.size();
            writer.Write(1, std::move(image), info);
            const auto t2 = Clock::now();
            writer.Flush();
            const auto t3 = Clock::now();
            serialize.ms.push_back(Ms(t0, t1));
            handOff.ms.push_back(Ms(t1, t2));
            write.ms.push_back(Ms(t2, t3));
        }
        if (!writer.TakeError().empty()) {
            std::printf("a copy could not be written\n");
            std::exit(1);
        }
    }
    std::printf("%s: %zu nodes, %zu relations, copy of %.2f MB, %d runs\n", name, doc.m_nodeList.GetCount(),
                doc.m_relationList.GetCount(), bytes / 1e6, runs);
    std::printf(" on the editing thread:\n");
    serialize.Print("serialize to memory (wall)");
    serializeCpu.Print("serialize to memory (CPU)");
    handOff.Print("hand over to the writer");
    std::printf(" on the writer thread:\n");
    write.Print("write, sync and replace the copy");
}
}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_recovery_" + std::to_string(::getpid()));
    HM_RecoveryStore store(folder);
    if (!store.Open()) {
        std::printf("cannot open the recovery folder %s\n", folder.c_str());
        return 1;
    }
    {
        CHarrisMatrixDoc doc;
        BuildLaidOutDiagram(doc);
        Measure("laid out, 200 levels of 100", doc, store, runs);
    }
    {
        MatrixGeneratorOptions options;
        options.strata = 20000;
        CHarrisMatrixDoc doc;
        doc.OnNewDocument();
        BuildDocument(GenerateMatrix(options), doc);
        Measure("generated matrix, as imported", doc, store, runs);
    }
    store.Close();
    std::filesystem::remove_all(folder);
    return 0;
}
