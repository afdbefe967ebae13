// The teacher's side of a returned task set: a 1 MiB command 5 read in
// 1 KiB pieces, reassembled and read as a message.
#include <benchmark/benchmark.h>

#include <string>

#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"

namespace {

// Builds a command 5 whose text stays just under size bytes.
std::string returnedSet(std::size_t size)
{
    const std::string task = "<TASK num=\"1\" title=\"\xC7\xE0\xE4\xE0\xF7\xE0\"><CONDITION><TEXT>\xD0\xEE\xE7\xE2'\xFF"
                             "\xE6\xB3\xF2\xFC</TEXT><FORMULA><math><mi>x</mi><mo>=</mo><mn>1</mn></math></FORMULA>"
                             "</CONDITION></TASK>";
    std::string text = "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksID=\"7\" ClassName=\"7\" UserName=\"n\">";
    // The 15 reserved characters are exactly "</TASKS></data>", so the closing tags still fit
    // under size.
    while (text.size() + task.size() + 15 < size)
        text += task;
    text += "</TASKS></data>";
    return text;
}

void BM_ReturnedSetInKibPieces(benchmark::State& state)
{
    // Built once: 1 MiB of wire text.
    const std::string wire = returnedSet(1024 * 1024);
    constexpr std::size_t kPiece = 1024;
    for (auto _ : state) {
        coursewright::CPupilStream stream("bench");
        std::size_t payload = 0;
        // Feeds 1024-byte slices, with substr clamping the last one. Append returns whatever whole
        // messages are complete so far, and their parsed payload sizes are summed.
        for (std::size_t at = 0; at < wire.size(); at += kPiece)
            for (const std::string& message : stream.Append(std::string_view(wire).substr(at, kPiece)))
                payload += coursewright::ParseNetMessage(message).payload.size();
        // Zero means no message was reassembled from the pieces.
        if (payload == 0)
            state.SkipWithError("no set read");
        benchmark::DoNotOptimize(payload);
    }
    // Bytes per second are derived from iterations × the full wire size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_ReturnedSetInKibPieces)->Unit(benchmark::kMillisecond);

}  // namespace
