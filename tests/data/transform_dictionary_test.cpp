/*
 * Checks the stored form of the item amounts, two parallel lists of keys and values, in both
 * directions. Writing keeps the order of insertion; reading goes through FromJson and then
 * ToDictionary, which keeps the pairs it can and reports the rest through a damaged flag.
 */
#include "data/transform_dictionary.h"

#include <gtest/gtest.h>

namespace {

using game::ItemDictionary;
using game::TransformDictionary;

TEST(TransformDictionary, RoundTripKeepsEnumerationOrder) {
    ItemDictionary d;
    d.Set("Money", 120);
    d.Set("Gem", -3);
    d.Set("Apple", 0);
    TransformDictionary td(d);
    EXPECT_EQ(td.ToJson(), R"({"keys":["Money","Gem","Apple"],"values":[120,-3,0]})");
    bool damaged = false;
    auto back = TransformDictionary::FromJson(td.ToJson(), &damaged);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToDictionary(&damaged), d);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(TransformDictionary(ItemDictionary{}).ToJson(), R"({"keys":[],"values":[]})");
}

TEST(TransformDictionary, DamagedFormsReadWhatTheyCan) {
    // Parsed tells whether any object came back, pairs how many entries survived. A key of the
    // wrong type costs its own pair: "a", 3, "c" leaves two.
    struct Case {
        const char* json;
        bool parsed;
        size_t pairs;
        bool damaged;
    } cases[] = {
        {R"({"keys":["a"],"values":[1]})", true, 1, false},
        {R"({"keys":["a","b"],"values":[2147483647,-2147483648]})", true, 2, false},
        {R"({"keys":["a","b"],"values":[1]})", true, 1, true},
        {R"({"keys":["a","a"],"values":[1,2]})", true, 1, true},
        {R"({"keys":["a",3,"c"],"values":[1,2,3]})", true, 2, true},
        // Numbers that do not fit 32 bits, whichever way the parser holds them.
        {R"({"keys":["a"],"values":[4294967296]})", true, 0, true},
        {R"({"keys":["a"],"values":[-2147483649]})", true, 0, true},
        {R"({"keys":["a"],"values":[18446744073709551615]})", true, 0, true},
        {R"({"keys":["a"],"values":[9223372036854775808]})", true, 0, true},
        {R"({"keys":["a"],"values":[18446744073709551616]})", true, 0, true},
        {R"({"keys":["a"],"values":[1.5]})", true, 0, true},
        {R"({"values":[1]})", true, 0, true},
        {"oops", false, 0, true},
    };
    for (auto& c : cases) {
        // Starts false for every case and is handed to both steps, so the expected value is their
        // joint result.
        bool damaged = false;
        auto td = TransformDictionary::FromJson(c.json, &damaged);
        ASSERT_EQ(static_cast<bool>(td), c.parsed) << c.json;
        // Text that is not JSON gives no object to convert, which counts as no pairs.
        size_t pairs = td ? td->ToDictionary(&damaged).Count() : 0;
        EXPECT_EQ(pairs, c.pairs) << c.json;
        EXPECT_EQ(damaged, c.damaged) << c.json;
    }
}

}  // namespace
