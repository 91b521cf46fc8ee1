// A small stand-in for libFuzzer's driver, so the fuzz targets run in the ordinary g++ build and
// under ctest: the seed corpus first, then random mutations of the corpus for a bounded time or
// number of runs. A crash (signal, abort, escaped exception) ends the process; the input that
// caused it is written beside the working directory first, to replay with `<target> FILE`.
//
//   fuzz_<target> --corpus DIR [--seconds N] [--runs N] [--seed N] [--max-len N]
//   fuzz_<target> FILE...        replays the files once each
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Supplies the main function for a fuzz target that defines this entry point. Given files, it
// replays them and stops; otherwise it runs the corpus and then loops, mutating a random pool
// entry, running it and sometimes keeping it. Each input passes through run, which stores it in
// g_current, where the crash handler finds it. The crash file name has to be ready before the
// handlers are installed, and the pool must hold an entry before the Mutator picks from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// The input being run, for the crash handler. Plain storage: the handler must not allocate.
std::vector<uint8_t> g_current;
// Main replaces this default with a name made from the program and its process id. snprintf cuts a
// longer name to fit the array.
char g_crashPath[512] = "fuzz-crash-input";

// Uses plain open and write instead of streams, because a signal can arrive in the middle of an
// allocation or a stream operation. If the file cannot be opened, the note is still printed and
// the process still ends.
void onCrash(int signal) {
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, g_current.data(), g_current.size());
        (void)written;
        ::close(fd);
    }
    // sizeof counts the closing zero byte, so one is taken off to keep it out of the output.
    static const char note[] = "\nfuzz driver: crash; input written to ";
    ssize_t ignored = ::write(2, note, sizeof(note) - 1);
    ignored = ::write(2, g_crashPath, std::strlen(g_crashPath));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    // With the default action restored, raising the signal again ends the process as the original
    // crash would, and the caller sees that signal. Without the reset the raise would lead back
    // into this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The copy is made before the call, and the target reads from that copy, so the crash file holds
// the bytes the target was given.
void run(const Bytes& input) {
    g_current = input;
    LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
}

// Reads in binary mode, so no byte is translated. A file that cannot be opened gives an empty
// input.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pieces that matter to the parsers under test: JSON structure and numbers at the edges, escapes,
// URL punctuation, and the method codec's type bytes.
const std::vector<std::string>& tokens() {
    // 1e309 is beyond the largest double, about 1.8e308, and 9007199254740993 is 2^53 + 1, which a
    // double cannot hold exactly. The zero byte is built with a count, because the literal "\0"
    // would convert to an empty string.
    static const std::vector<std::string> list{"{",
                                               "}",
                                               "[",
                                               "]",
                                               "\"",
                                               ":",
                                               ",",
                                               "null",
                                               "true",
                                               "false",
                                               "0",
                                               "-0",
                                               "1e309",
                                               "-1e400",
                                               "9007199254740993",
                                               "1.5e-400",
                                               "\\u0000",
                                               "\\ud800",
                                               "\\udc00\\ud800",
                                               "\\\"",
                                               "\\\\",
                                               "\xff",
                                               "\xc3\x28",
                                               "\xf0\x9f\x98\x80",
                                               "://",
                                               "/",
                                               "?",
                                               "&",
                                               "%",
                                               "%2F",
                                               "#",
                                               "=",
                                               std::string(40, '['),
                                               std::string(40, '{'),
                                               std::string("\"a\":") + std::string(70, '['),
                                               std::string(1, '\0'),
                                               "\x07",
                                               "\x0c",
                                               "\x0d",
                                               "\xfe",
                                               "\xfe\xff\xff\xff\xff",
                                               "\"uuid\"",
                                               "\"password\"",
                                               "\"outbounds\"",
                                               "\"tag\"",
                                               "\"log\"",
                                               "\"dns\"",
                                               "\"route\"",
                                               "\"rules\"",
                                               "\"servers\"",
                                               "\"name\"",
                                               "\"id\"",
                                               "\"data\""};
    return list;
}

// One generator serves the mutations, the choice of base input and the replacement of pool
// entries. The sequence of inputs therefore follows from the seed, provided the pool starts with
// the same entries in the same order.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : m_random(seed) {}

    // Applies 1 to 4 steps in a row. The input is taken by value, so the pool entry it came from
    // stays as it was. The length is cut once at the end, so steps in between may go beyond
    // maxLength.
    Bytes mutate(Bytes input, const std::vector<Bytes>& pool, size_t maxLength) {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i) step(input, pool);
        if (input.size() > maxLength) input.resize(maxLength);
        return input;
    }

    // Gives an index from 0 to bound - 1. A bound of 0 is answered with 0, because bound - 1 would
    // wrap around to the largest size_t.
    size_t pick(size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(m_random);
    }

private:
    // Nine equally likely cases, two of which lead to the token step, so tokens come up twice as
    // often as any other change. Cases that need an existing byte do nothing on an empty buffer;
    // inserting, tokens and splicing can make it grow again.
    void step(Bytes& b, const std::vector<Bytes>& pool) {
        switch (pick(9)) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(b.size())] ^= uint8_t(1u << pick(8));
                break;
            case 1:  // set a byte
                if (!b.empty()) b[pick(b.size())] = uint8_t(pick(256));
                break;
            case 2:  // insert bytes
                // Repeats one random value 1 to 4 times. The + 1 on the size allows the position
                // after the last byte, which is also what makes this work on an empty buffer.
                b.insert(b.begin() + long(pick(b.size() + 1)), 1 + pick(4), uint8_t(pick(256)));
                break;
            case 3:  // erase a range
                if (!b.empty()) {
                    const size_t from = pick(b.size());
                    // The count never runs past the end: with 10 bytes and from = 8, two bytes are
                    // left, so it is 1 or 2. With more bytes left, 16 is the most that goes at
                    // once.
                    const size_t count = 1 + pick(std::min<size_t>(b.size() - from, 16));
                    b.erase(b.begin() + long(from), b.begin() + long(from + count));
                }
                break;
            case 4:  // duplicate a range
                if (!b.empty()) {
                    const size_t from = pick(b.size());
                    const size_t count = 1 + pick(std::min<size_t>(b.size() - from, 64));
                    // Copied out first, because a vector may not be given a range of its own
                    // elements to insert.
                    const Bytes piece(b.begin() + long(from), b.begin() + long(from + count));
                    b.insert(b.begin() + long(pick(b.size() + 1)), piece.begin(), piece.end());
                }
                break;
            case 5:
            case 6: {  // insert or overwrite with a token
                const std::string& t = tokens()[pick(tokens().size())];
                const size_t at = pick(b.size() + 1);
                // Overwrites only where the whole token fits. With 10 bytes, at = 8 and a 4-byte
                // token, 8 + 4 is more than 10, so the token is inserted whatever the coin toss
                // says.
                if (pick(2) == 0 || at + t.size() > b.size())
                    b.insert(b.begin() + long(at), t.begin(), t.end());
                else
                    std::copy(t.begin(), t.end(), b.begin() + long(at));
                break;
            }
            case 7: {  // splice with another input
                // Needs a pool with at least one entry, which main sees to. The other input may be
                // the very entry this one was copied from.
                const Bytes& other = pool[pick(pool.size())];
                if (other.empty()) break;
                const size_t cut = pick(b.size() + 1);
                const size_t from = pick(other.size());
                // Keeps the first cut bytes and adds the other input's tail, so the result can be
                // shorter or longer than before.
                b.resize(cut);
                b.insert(b.end(), other.begin() + long(from), other.end());
                break;
            }
            case 8:  // truncate
                // The new length is below the old one, so at least one byte goes and the buffer
                // may end up empty.
                if (!b.empty()) b.resize(pick(b.size()));
                break;
        }
    }

    std::mt19937_64 m_random;
};

}  // namespace

int main(int argc, char** argv) {
    std::string corpus;
    double seconds = 20;
    uint64_t runs = 0;  // 0: bounded by time only
    uint64_t seed = 1;
    size_t maxLength = 64 * 1024;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the option's value, so the loop does not take that value for a file to
        // replay.
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--corpus")
            corpus = next();
        else if (arg == "--seconds")
            seconds = std::atof(next().c_str());
        else if (arg == "--runs")
            runs = std::strtoull(next().c_str(), nullptr, 10);
        else if (arg == "--seed")
            seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (arg == "--max-len")
            maxLength = std::strtoull(next().c_str(), nullptr, 10);
        else
            files.push_back(arg);
    }

    const std::string name = std::filesystem::path(argv[0]).filename().string();
    // The process id keeps targets that run side by side in one directory from overwriting each
    // other's crash files.
    std::snprintf(g_crashPath, sizeof(g_crashPath), "crash-%s-%d", name.c_str(), int(::getpid()));
    // SIGABRT also covers findings reported through std::abort and exceptions that escape the
    // target, since std::terminate aborts by default.
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(s, onCrash);

    // Any file name switches to replay: the corpus and the limits are then ignored.
    if (!files.empty()) {
        for (const std::string& file : files) run(readFile(file));
        std::cout << name << ": replayed " << files.size() << " input(s)\n";
        return 0;
    }

    std::vector<Bytes> pool;
    if (!corpus.empty() && std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
            if (entry.is_regular_file()) pool.push_back(readFile(entry.path()));
    // Without a corpus the run starts from one empty input, so the pool is never empty when an
    // entry is picked.
    if (pool.empty()) pool.push_back({});
    // The seeds all run once, before the deadline is set, and do not count towards the run limit.
    for (const Bytes& seedInput : pool) run(seedInput);

    // Some mutants join the pool, so inputs drift away from the seeds over a run.
    const size_t seeds = pool.size();
    // Seeds are never replaced. With 12 seeds the pool grows to 512 entries, and after that new
    // mutants overwrite slots 12 to 511. With 512 seeds or more, no mutant is kept.
    constexpr size_t kPoolLimit = 512;
    Mutator mutator(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t done = 0;
    // Whichever limit is reached first ends the loop. The clock is read once per batch of 64, so
    // the run can go past the deadline by the rest of a batch. The run limit is exact: 100 runs
    // are one batch of 64 and one of 36.
    while ((runs == 0 || done < runs) && std::chrono::steady_clock::now() < deadline) {
        for (int batch = 0; batch < 64 && (runs == 0 || done < runs); ++batch, ++done) {
            Bytes input = mutator.mutate(pool[mutator.pick(pool.size())], pool, maxLength);
            run(input);
            // About one mutant in eight is kept. The input is moved away only after its run, so
            // nothing reads it afterwards.
            if (mutator.pick(8) == 0) {
                if (pool.size() < kPoolLimit)
                    pool.push_back(std::move(input));
                else if (kPoolLimit > seeds)
                    pool[seeds + mutator.pick(kPoolLimit - seeds)] = std::move(input);
            }
        }
    }
    // Reached only when no input crashed, as the handler ends the process otherwise.
    std::cout << name << ": " << done << " runs over " << seeds << " seed(s), no crash\n";
    return 0;
}
