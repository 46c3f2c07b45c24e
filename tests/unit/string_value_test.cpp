// String values: joining, comparing, copying, and the pool they come from.
#include "io/limits.hpp"
#include "io/string_pool.hpp"
#include "io/string_value.hpp"
#include "tests/unit/harness.hpp"

namespace {

TEST(ConcatStrings, JoinsUpTo32767Bytes) {
    fake::reset();
    std::string a(16383, 'a'), b(16384, 'b'), c(16384, 'c'), d(16384, 'd');  // a + b is 32,767 bytes, c + d one more
    std::string joined;
    Outcome outcome = runStep([&] {
        StringValue value = concatStrings(TextView{a.data(), 16383}, TextView{b.data(), 16384}, 1);
        joined.assign(value.view().bytes, value.length());
        StringValue command = concatStrings(text("CD "), text("C:\\HALBERD"), 2);
        EXPECT_EQ(std::string(command.view().bytes, command.length()), "CD C:\\HALBERD");
        (void)concatStrings(TextView{c.data(), 16384}, TextView{d.data(), 16384}, 3);
    });
    EXPECT_EQ(joined, a + b);
    EXPECT_EQ(outcome.error, 15);
    EXPECT_EQ(outcome.location, 3);
}

TEST(StringsEqual, ComparesLengthAndEveryByte) {
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"C:\\HALBERD", "c:\\halberd", false},
        {"AB", "AB ", false},
        {"AB", "AB", true},
        {std::string("\x80\0", 2), std::string("\x80\0", 2), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringsEqual(TextView{c.a.data(), static_cast<uint16_t>(c.a.size())},
                               TextView{c.b.data(), static_cast<uint16_t>(c.b.size())}),
                  c.equal)
            << c.a;
}

TEST(UpperCase, TakesATozAndLeavesEveryOtherByte) {
    // DOS upper-cases a name's a to z only: the bytes beside them and those of
    // 80h on (the code page's letters) stay as they are.
    struct Case {
        char from, to;
    } cases[] = {
        {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'}, {'`', '`'}, {'{', '{'}, {'@', '@'},
        {'[', '['}, {'0', '0'}, {'.', '.'}, {'\\', '\\'}, {'\0', '\0'}, {'\x81', '\x81'}, {'\xE1', '\xE1'},
        {'\xFF', '\xFF'},
    };
    for (const Case& c : cases) EXPECT_EQ(upperCase(c.from), c.to) << static_cast<int>(c.from);
    static_assert(upperCase('q') == 'Q', "a rule the compiler can use in constants");
}

TEST(SameName, MatchesAnUpperCaseNameInAnyCase) {
    struct Case {
        std::string value;
        const char* wanted;
        bool same;
    } cases[] = {
        {"/check", "/CHECK", true},   {"/Check", "/CHECK", true}, {"/CHECK", "/CHECK", true},
        {"/CHEC", "/CHECK", false},   {"/CHECKS", "/CHECK", false}, {"", "", true},
        {"", "/CHECK", false},        {"{CHECK", "[CHECK", false},  // 20h apart, but no letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameName(TextView{c.value.data(), static_cast<uint16_t>(c.value.size())}, c.wanted), c.same)
            << c.value;
}

TEST(StringPool, RunsOutWithError14AndReusesWhatIsGivenBack) {
    fake::reset();
    Outcome outcome = runStep([] {
        uint32_t before = stringPoolBytesInUse();
        for (int i = 0; i < 1000; ++i) {
            StringValue value = copyString(text("a value that is released again"), 1);
        }
        EXPECT_EQ(stringPoolBytesInUse(), before);
        std::vector<StringValue> kept;
        for (;;) kept.push_back(StringValue::withLength(30000, 2));
    });
    EXPECT_EQ(outcome.error, 14);
    EXPECT_EQ(outcome.location, 2);
}

// A variable that takes a new value gives the old one's bytes back: values
// of more than a third of the pool, replaced again and again, never run it
// out (the old and the new value are both held only while one replaces the other).
TEST(StringValue, AReplacedValueGivesItsBytesBack) {
    struct Case {
        const char* name;
        void (*replace)(StringValue& variable);
    } cases[] = {
        {"by a new value", [](StringValue& v) { v = StringValue::withLength(15000, 2); }},
        {"by a copy of itself", [](StringValue& v) { v = copyString(v.view(), 3); }},
        {"by a moved value", [](StringValue& v) {
             StringValue other = StringValue::withLength(15000, 4);
             v = static_cast<StringValue&&>(other);
         }},
        {"by an empty value", [](StringValue& v) {
             v = StringValue::withLength(0, 5);
             v = StringValue::withLength(15000, 6);
         }},
    };
    for (const Case& c : cases) {
        fake::reset();
        Outcome outcome = runStep([&] {
            StringValue variable = StringValue::withLength(15000, 1);
            for (int i = 0; i < 20; ++i) c.replace(variable);
            EXPECT_GE(variable.length(), 15000) << c.name;
        });
        EXPECT_FALSE(outcome.ended) << c.name << ": error " << outcome.error << " at " << outcome.location;
    }
}

// Blocks given back are merged with their free neighbours, however many, so a
// later take may use their joined space; a block still in use is never merged.
TEST(StringPool, FreeNeighboursMergeForALargerTake) {
    struct Case {
        const char* name;
        std::vector<uint16_t> taken;
        std::vector<int> givenBack;  // indexes into taken
        uint16_t takenAfter;
        bool fits;
    } cases[] = {
        {"two neighbours", {20000, 20000}, {0, 1}, 30000, true},
        {"two neighbours given back the other way round", {20000, 20000}, {1, 0}, 30000, true},
        {"three neighbours in one walk", {13000, 13000, 13000}, {0, 1, 2}, 39000, true},
        {"a block in use between two free ones", {13000, 13000, 13000}, {0, 2}, 27000, false},
        {"the whole pool in one block", {}, {}, widePoolBytes - 8, true},
        {"one byte more than the pool holds", {}, {}, widePoolBytes - 7, false},
    };
    for (const Case& c : cases) {
        fake::reset();
        (void)runStep([&] {
            std::vector<void*> blocks;
            for (uint16_t bytes : c.taken) {
                blocks.push_back(stringPoolTake(bytes));
                ASSERT_NE(blocks.back(), nullptr) << c.name;
            }
            for (int index : c.givenBack) stringPoolGive(blocks[static_cast<size_t>(index)]);
            EXPECT_EQ(stringPoolTake(c.takenAfter) != nullptr, c.fits) << c.name;
        });
    }
}

// Found by fuzzing: after a value of odd length, a channel entry (which holds
// a pointer) came out misaligned for a 64-bit machine.
TEST(StringPool, EveryBlockSuitsAnEntryWithAPointer) {
    fake::reset();
    (void)runStep([] {
        for (uint16_t length : {1, 3, 5, 7, 255}) {
            void* value = stringPoolTake(length);
            void* entry = stringPoolTake(40);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(entry) % alignof(void*), 0u) << length;
            stringPoolGive(value);
            stringPoolGive(entry);
        }
    });
}

TEST(StringPool, AnInjectedFailureIsError14AtTheStepThatAsked) {
    fake::reset();
    stringPoolFailAfter(1);
    Outcome outcome = runStep([] {
        StringValue first = copyString(text("one"), 1);
        StringValue second = copyString(text("two"), 2);
    });
    stringPoolFailAfter(-1);
    EXPECT_EQ(outcome.error, 14);
    EXPECT_EQ(outcome.location, 2);
}

}  // namespace
