// Opening update lists that arrive unsigned: an envelope of 1 MiB (the most a fetch accepts) whose
// object holds key after key, and the same bytes spread over many objects. Neither is a list; the
// time is what a refusal costs the worker (and, before a cancel could leave it, the message thread).

#include "Manifest.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int listCap = 1048576;

/** {"format":…,"payload":"AA==","signature":"AA==","0":0,"1":0,…} up to 1 MiB. */
juce::String manyKeys()
{
    juce::MemoryOutputStream out;
    out << "{\"format\":\"" << orvane::update::manifestFormat << "\",\"payload\":\"AA==\",\"signature\":\"AA==\"";

    for (int i = 0; out.getDataSize() + 16 < (size_t) listCap; ++i)
        out << ",\"" << i << "\":0";

    out << "}";
    return out.toString();
}

/** The same keys in objects of 200 keys each, one after another in an array under an ignored key. */
juce::String manyObjects()
{
    juce::MemoryOutputStream out;
    out << "{\"format\":\"" << orvane::update::manifestFormat << "\",\"payload\":\"AA==\",\"signature\":\"AA==\",\"x\":[{";

    for (int i = 0; out.getDataSize() + 32 < (size_t) listCap; ++i)
        out << (i % 200 == 0 ? (i == 0 ? "" : "},{") : ",") << "\"" << i << "\":0";

    out << "}]}";
    return out.toString();
}

void openList (benchmark::State& state, const juce::String& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::update::openManifest (text, orvane::update::kUpdatePublicKey, false));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}

void envelopeWithManyKeys (benchmark::State& state)
{
    static const auto text = manyKeys();
    openList (state, text);
}

void envelopeWithManyObjects (benchmark::State& state)
{
    static const auto text = manyObjects();
    openList (state, text);
}

BENCHMARK (envelopeWithManyKeys)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (envelopeWithManyObjects)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
