// Writing items and line ends, and reading fields and lines back, on the
// test machine's files.
#include "io/file_channel.hpp"
#include "io/string_pool.hpp"
#include "io/text_record.hpp"
#include "tests/unit/harness.hpp"

namespace {

// The bytes are copied by count, so a zero byte does not cut the result short and the string
// outlives the StringValue.
std::string asString(const StringValue& value) { return std::string(value.view().bytes, value.length()); }

struct Reads {
    std::vector<std::string> values;
    int error;  // what ended the reading: 62 at the end of data
};

// Reads the whole file with one reader until the program stops.
Reads readAll(const std::string& bytes, bool lines) {
    fake::reset();
    fake::putFile("C:\\T.TXT", bytes);
    Reads reads;
    Outcome outcome = runStep([&] {
        openChannel(text("t.txt"), text("i"), 128, 1, 1);
        // There is no test for the end of data here: the read that finds it ends the step, and the
        // values pushed before it stay in reads. The bound matters to ReadsOneBlockPerDosRead,
        // whose 100 lines use it up exactly, so no read past the last line is made there.
        for (int i = 0; i < 100; ++i) reads.values.push_back(asString(lines ? readLine(1, 2) : readField(1, 2)));
    });
    reads.error = outcome.error;
    return reads;
}

using Values = std::vector<std::string>;

// A read gives back at most 255 bytes. With 255 x and CR LF it stops before looking at the CR, so
// the next read meets that CR at once and gives an empty field. In the seam case the 126 bytes and
// the comma fill offsets 0 to 126, so the first b is the last byte of one 128-byte block and the
// other three come from the next.
TEST(ReadField, FollowsTheQuoteDelimiterAndEndRules) {
    std::string long255(255, 'x');
    // In these cases a line end that opens with LF takes one CR directly after it, and LFs that
    // follow are swallowed in a run. A CR after a second LF, or after CR LF, is a line end of its
    // own and so gives an empty field.
    struct Case {
        const char* name;
        std::string bytes;
        Values values;
    } cases[] = {
        {"three lines", dosLines({"C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"}), {"C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"}},
        {"an empty line is an empty field", "\r\nA\r\n", {"", "A"}},
        {"a comma splits", "C:\\A,B\r\n", {"C:\\A", "B"}},
        {"leading blanks skipped, trailing kept", "  AB  \r\n", {"AB  "}},
        {"tabs are not skipped", "\tAB\r\n", {"\tAB"}},
        {"quoted then blanks and a comma", "\"AB\"  ,CD\r\n", {"AB", "CD"}},
        {"quotes hold commas and line ends", "\"A,B\r\nC\"\r\nD\r\n", {"A,B\r\nC", "D"}},
        {"after a closing quote another byte starts the next field", "\"AB\"CD\r\n", {"AB", "CD"}},
        {"LF alone ends a field", "A\nB\n", {"A", "B"}},
        {"LF CR is one line end", "A\n\rB\r\n", {"A", "B"}},
        {"LF LF is one line end", "A\n\nB\n", {"A", "B"}},
        {"LF LF LF is one line end", "A\n\n\nB\n", {"A", "B"}},
        {"LF CR LF LF is one line end", "A\n\r\n\nB\n", {"A", "B"}},
        {"LF CR CR: the second CR ends an empty field", "A\n\r\rB\n", {"A", "", "B"}},
        {"LF LF CR: the CR ends an empty field", "A\n\n\rB\n", {"A", "", "B"}},
        {"CR LF LF is one line end", "A\r\n\nB\r\n", {"A", "B"}},
        {"CR CR is two line ends", "A\r\rB\r\n", {"A", "", "B"}},
        {"CR LF CR is two line ends", "A\r\n\rB\r\n", {"A", "", "B"}},
        {"a comma takes no line end with it", "A,\r\nB\r\n", {"A", "", "B"}},
        {"a closing quote, a tab and a comma", "\"AB\"\t,CD\r\n", {"AB", "CD"}},
        {"a closing quote, blanks and CR LF LF", "\"AB\"  \r\n\nCD\r\n", {"AB", "CD"}},
        {"a closing quote and LF LF", "\"AB\"\n\nCD\n", {"AB", "CD"}},
        {"a closing quote and LF CR", "\"AB\"\n\rCD\n", {"AB", "CD"}},
        {"a closing quote at the end of data", "\"AB\"", {"AB"}},
        {"a 1Ah ends the data", "A\r\n\x1A" "B\r\n", {"A"}},
        {"a last field ended by its comma", "A,", {"A"}},
        {"255 bytes leave their line end for the next read", long255 + "\r\nB\r\n", {long255, "", "B"}},
        {"a longer field goes on in the next", long255 + "yz\r\n", {long255, "yz"}},
        {"fields across a block seam", std::string(126, 'a') + ",bbbb\r\n", {std::string(126, 'a'), "bbbb"}},
    };
    for (const Case& c : cases) {
        Reads reads = readAll(c.bytes, false);
        EXPECT_EQ(reads.values, c.values) << c.name;
        // Every case must run into the end of data, so the list above is complete: an extra empty
        // field after the last value would show as a difference.
        EXPECT_EQ(reads.error, 62) << c.name;
    }
}

// A field needs something to end it: a comma, a line end or its closing quote. The bytes of an
// unfinished one are dropped with the error, where readLine would give AB back as a last line. In
// the last case the open quote takes the CR LF as data, so that field is unfinished too.
TEST(ReadField, EndOfDataInsideAFieldIsAnError) {
    for (const char* bytes : {"AB", "   ", "", "\"AB", "\"AB\r\n"}) {
        Reads reads = readAll(bytes, false);
        EXPECT_TRUE(reads.values.empty()) << bytes;
        EXPECT_EQ(reads.error, 62) << bytes;
    }
}

// Commas, quotes, blanks and LFs are plain data to readLine. A CR directly after an LF in the line
// is data as well, so LF CR CR keeps the first CR and ends at the second. The LFs that follow an
// ending CR go with it, however many.
TEST(ReadLine, EndsAtCarriageReturnsOnly) {
    // The limit is tested on both sides: after 254 bytes the CR is still seen by the same read,
    // after 255 it is left over and comes back as an empty line.
    std::string long255(255, 'y');
    struct Case {
        const char* name;
        std::string bytes;
        Values values;
    } cases[] = {
        {"CR LF lines", "AB\r\n\r\nC D,\"E\"\r\n", {"AB", "", "C D,\"E\""}},
        {"a last line without CR", "AB", {"AB"}},
        {"LF-only lines are one line", "A\nB\nC\n", {"A\nB\nC\n"}},
        {"a CR after an LF is data", "A\n\rB\r\n", {"A\n\rB"}},
        {"blanks are data", "  A  \r\n", {"  A  "}},
        {"a 1Ah ends the data for good", "A\r\nB\x1A" "C\r\n", {"A", "B"}},
        {"a long line comes back in pieces", long255 + "zz\r\n", {long255, "zz"}},
        {"255 bytes leave their CR for the next read", long255 + "\r\nB\r\n", {long255, "", "B"}},
        {"254 bytes and their CR are one line", std::string(254, 'y') + "\r\nB\r\n", {std::string(254, 'y'), "B"}},
        {"LF CR ends nothing, the next CR does", "A\n\r\rB\r\n", {"A\n\r", "B"}},
        {"exactly one block", std::string(126, 'q') + "\r\n", {std::string(126, 'q')}},
        {"across two blocks", std::string(200, 'q') + "\r\nE\r\n", {std::string(200, 'q'), "E"}},
        {"CR LF LF LF", "A\r\n\n\nB\r\n", {"A", "B"}},
    };
    for (const Case& c : cases) {
        Reads reads = readAll(c.bytes, true);
        EXPECT_EQ(reads.values, c.values) << c.name;
        EXPECT_EQ(reads.error, 62) << c.name;
    }
}

// Lines of 12 bytes do not fit the 128-byte blocks evenly: the eleventh starts at offset 120 and
// ends at 131, in the second block. The count holds only if bytes left in a block are kept from
// one readLine to the next.
TEST(ReadLine, ReadsOneBlockPerDosRead) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += "0123456789\r\n";  // 1,200 bytes
    Reads reads = readAll(bytes, true);
    EXPECT_EQ(reads.values.size(), 100u);
    int dosReads = 0;
    // The logged number is the size asked for, so the last read counts too, though only 48 of the
    // 1,200 bytes remain after nine blocks (1,152).
    for (const std::string& call : fake::calls()) dosReads += call == "read 128";
    EXPECT_EQ(dosReads, 10);  // 9 full blocks, then the one that finds the rest
}

// Skipping k lines, then reading one, gives line k with the very DOS calls of
// k + 1 reads, and the skip itself takes nothing from the pool.
TEST(SkipLines, PassesWhatReadLineWouldGiveAndKeepsNothing) {
    const std::string long255(255, 'y');
    struct Case {
        const char* name;
        std::string bytes;
        Values lines;  // as readLine gives them
    } cases[] = {
        {"CR LF lines", "AB\r\n\r\nC D\r\n", {"AB", "", "C D"}},
        {"LF-only lines are one line", "A\nB\r\nC", {"A\nB", "C"}},
        {"a long line counts as two", long255 + "zz\r\nE\r\n", {long255, "zz", "E"}},
        {"lines across blocks", std::string(200, 'q') + "\r\n" + std::string(100, 'r') + "\r\nE\r\n",
         {std::string(200, 'q'), std::string(100, 'r'), "E"}},
        {"a 1Ah ends the data", "A\r\nB\x1A" "C\r\n", {"A", "B"}},
    };
    for (const Case& c : cases) {
        // k goes one past the line count to reach three outcomes: a line is left to read, the skip
        // takes exactly the last line and the read fails, or the skip itself fails.
        for (uint16_t k = 0; k <= c.lines.size() + 1; ++k) {
            fake::reset();
            fake::putFile("C:\\T.TXT", c.bytes);
            std::string read;
            uint32_t poolBefore = 0, poolAfterSkip = 0;
            bool skipped = false;
            Outcome outcome = runStep([&] {
                openChannel(text("t.txt"), text("i"), 128, 1, 1);
                // Measured after the open, so whatever the open channel holds is in both figures
                // and only the skip can make them differ.
                poolBefore = stringPoolBytesInUse();
                skipLines(1, k, 2);
                poolAfterSkip = stringPoolBytesInUse();
                // Reached only if skipLines returns. When it ends the program instead,
                // poolAfterSkip is still 0 and must not be compared.
                skipped = true;
                read = asString(readLine(1, 3));
                endProgram();
            });
            // Copied before the reset below, because the second run makes its own log of calls.
            std::vector<std::string> skipCalls = fake::calls();
            if (k < c.lines.size()) {
                EXPECT_EQ(outcome.status, 0) << c.name << " k=" << k;
                EXPECT_EQ(read, c.lines[k]) << c.name << " k=" << k;
            } else {
                // The read after the last line, or the skip past it, is 62 at its own location.
                EXPECT_EQ(outcome.error, 62) << c.name << " k=" << k;
                EXPECT_EQ(outcome.location, k == c.lines.size() ? 3 : 2) << c.name << " k=" << k;
            }
            EXPECT_EQ(skipped, k <= c.lines.size()) << c.name << " k=" << k;
            if (skipped) {
                EXPECT_EQ(poolAfterSkip, poolBefore) << c.name << " k=" << k;
            }

            fake::reset();
            fake::putFile("C:\\T.TXT", c.bytes);
            (void)runStep([&] {
                openChannel(text("t.txt"), text("i"), 128, 1, 1);
                // For k past the last line this loop also stops at the first read that finds no
                // data, so the logs can be compared for failing runs too.
                for (uint16_t i = 0; i <= k; ++i) (void)readLine(1, 3);
                endProgram();
            });
            EXPECT_EQ(skipCalls, fake::calls()) << c.name << " k=" << k;
        }
    }
}

// The bytes from an offset, one at a time: each block read anew after the
// seek, the end of data at the file's end and at a 1Ah, whichever comes first.
TEST(TakeByte, ReadsFromWhereTheChannelWasSoughtToTheEndOfData) {
    // Offset 200 holds the 1Ah, so from 129 the bytes are the B and then 130 to 199, which is 70
    // of a; from 199 there is one.
    std::string bytes(300, 'a');
    bytes[129] = 'B';  // in the second block
    bytes[200] = '\x1a';
    struct Case {
        uint32_t offset;
        std::string taken;  // up to the end of data
    } cases[] = {{129, "B" + std::string(70, 'a')}, {199, "a"}, {0, std::string(129, 'a') + "B" + std::string(70, 'a')}};
    for (const Case& c : cases) {
        fake::reset();
        fake::putFile("C:\\T.TXT", bytes);
        std::string taken;
        int afterEnd = 0;
        Outcome outcome = runStep([&] {
            openChannel(text("t.txt"), text("i"), 128, 1, 1);
            (void)takeByte(1, 2);  // the first block read, and a byte of it taken
            // A block is already in memory here. If the seek did not discard it, offset 129 would
            // go on with an a from the first block instead of the B.
            seekChannel(1, c.offset, 3);
            // The end of data is a negative result, not an error that ends the step, so the loop
            // can stop on it and the outcome's error stays 0.
            for (int byte; (byte = takeByte(1, 4)) >= 0;) taken += static_cast<char>(byte);
            // Asking again must give -1 again, even though the file has bytes after the 1Ah.
            afterEnd = takeByte(1, 5);
        });
        EXPECT_EQ(outcome.error, 0) << c.offset;
        EXPECT_EQ(taken, c.taken) << c.offset;
        EXPECT_EQ(afterEnd, -1) << c.offset;
    }
    fake::reset();
    fake::putFile("C:\\T.TXT", "xy");
    std::string all;
    (void)runStep([&] {
        openChannel(text("t.txt"), text("i"), 128, 1, 1);
        for (int byte; (byte = takeByte(1, 2)) >= 0;) all += static_cast<char>(byte);
    });
    EXPECT_EQ(all, "xy");  // a file with no 1Ah ends at its end
}

// The writes are 3 bytes for the first item, 11 for the path and 2 for each CR LF. The empty item
// makes no DOS write at all, yet its line end still does.
TEST(WriteItem, WritesValuesAsTheyStandAndOneDosWriteEach) {
    fake::reset();
    Outcome outcome = runStep([] {
        openChannel(text("OUT.TXT"), text("o"), 128, 1, 1);
        writeItem(1, text("cd "), 2);
        writeItem(1, text("C:\\HALBERD2"), 3);
        endLine(1, 4);
        writeItem(1, text(""), 5);
        endLine(1, 6);
        closeAll(7);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(fake::fileBytes("C:\\OUT.TXT"), "cd C:\\HALBERD2\r\n\r\n");
    std::vector<std::string> writes;
    for (const std::string& call : fake::calls())
        if (call.rfind("write", 0) == 0) writes.push_back(call);
    EXPECT_EQ(writes, (std::vector<std::string>{"write 3", "write 11", "write 2", "write 2"}));
}

TEST(TextRecords, ModesThatDoNotFitAreError54) {
    struct Case {
        const char* mode;
        std::function<void()> use;
    } cases[] = {
        {"i", [] { writeItem(1, text("x"), 9); }},
        {"i", [] { endLine(1, 9); }},
        {"o", [] { (void)readLine(1, 9); }},
        {"o", [] { (void)readField(1, 9); }},
        {"a", [] { (void)readField(1, 9); }},
        {"b", [] { writeItem(1, text("x"), 9); }},
        {"b", [] { (void)readLine(1, 9); }},
    };
    for (const Case& c : cases) {
        fake::reset();
        // The file must exist, or opening it for input would fail at location 1 before the mode is
        // tried.
        fake::putFile("C:\\F.TXT", "data\r\n");
        Outcome outcome = runStep([&] {
            openChannel(text("F.TXT"), TextView{c.mode, 1}, 128, 1, 1);
            c.use();
        });
        EXPECT_EQ(outcome.error, 54) << c.mode;
        // Opening uses location 1 and each use 9, so this shows that the open succeeded and the
        // use was refused.
        EXPECT_EQ(outcome.location, 9) << c.mode;
    }
    // Channel 3 has not been opened, and reading or writing it gives the same error as a mode that
    // does not fit.
    fake::reset();
    EXPECT_EQ(runStep([] { (void)readLine(3, 9); }).error, 54);
    EXPECT_EQ(runStep([] { writeItem(3, text("x"), 9); }).error, 54);
}

}  // namespace
