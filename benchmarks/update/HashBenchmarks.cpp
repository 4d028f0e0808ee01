// Hashing a downloaded installer: the chunked hash that can stop between chunks, against the
// framework's hash, which reads 64 bytes per call and cannot be stopped.

#include "FileHash.h"

#include <benchmark/benchmark.h>
#include <juce_cryptography/juce_cryptography.h>

namespace
{
/** A 64 MiB file of varied bytes, made once per run and removed at exit. */
struct BigFile
{
    BigFile()
    {
        juce::FileOutputStream out (file);
        juce::MemoryBlock chunk (1 << 20);
        for (size_t i = 0; i < chunk.getSize(); ++i)
            chunk[i] = (char) (i * 131 + 17);
        for (int i = 0; i < 64; ++i)
            out.write (chunk.getData(), chunk.getSize());
    }

    ~BigFile() { file.deleteFile(); }

    juce::File file = juce::File::createTempFile ("hash-bench");
};

const juce::File& bigFile()
{
    static const BigFile big;
    return big.file;
}

void chunkedHash (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::update::sha256Of (bigFile(), []
            { return false; }));

    state.SetBytesProcessed ((int64_t) state.iterations() * bigFile().getSize());
}

void frameworkHash (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::SHA256 (bigFile()).toHexString());

    state.SetBytesProcessed ((int64_t) state.iterations() * bigFile().getSize());
}

BENCHMARK (chunkedHash)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (frameworkHash)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
