// The document grammar: what it accepts and how, what it rejects and with which message, partial
// results, deep nesting, and the one-pass parser compared with the literal splitting rules.
#include "data/json/UFastJSON.h"
#include "data/json/UJsonParser.h"
#include "data/json/UJsonText.h"
#include "JsonReferenceSplitter.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zr {
namespace {

// Parses through the given path and writes the result compact, so accepted texts compare as one
// line.
std::string ParseCompact(std::string_view text, TJsonParsePath path = TJsonParsePath::Auto) {
    TFastJSON document;
    ParseJsonDocument(document, text, path);
    return document.ToText(false);
}

// On success it returns a "(parsed: ...)" text, which never equals a message, so an unexpected
// success shows the document it produced in the failure output.
std::string ParseError(std::string_view text, TJsonParsePath path = TJsonParsePath::Auto) {
    TFastJSON document;
    try {
        ParseJsonDocument(document, text, path);
    } catch (const EJsonError& e) {
        return e.what();
    }
    return "(parsed: " + document.ToText(false) + ")";
}

// Every grammar test runs once per path; both paths must agree on every document and every
// message.
const TJsonParsePath kPaths[] = {TJsonParsePath::Auto, TJsonParsePath::ExactOnly};

struct AcceptCase {
    const char* text;
    const char* compact;
};

// Accepted texts and the document they give, written compact.
const AcceptCase kAccepted[] = {
    {"{}", "{}"},
    {"[]", "[]"},
    {"  { \r\n\t }  ", "{}"},
    {"[ ]", "[]"},
    {"[1,2,]", "[1,2]"},
    {"[1, 2 , ]", "[1,2]"},
    {"{\"a\":1,}", "{\"a\":1}"},
    {"[null,NULL,Null,true,TRUE,tRuE,false,FALSE]", "[null,null,null,true,true,true,false,false]"},
    {"[\"a:b,c[d]{e}\"]", "[\"a:b,c[d]{e}\"]"},
    {"{\"k:,[]{}\":\"v\"}", "{\"k:,[]{}\":\"v\"}"},
    {"[\"say \\\"hi\\\", ok\"]", "[\"say \\\"hi\\\", ok\"]"},
    {"[-12,3.5,0.25,1e3,1E-2,+4,.5,7.,00012]", "[-12,3.5,0.25,1000,0.01,4,0.5,7,12]"},
    {"{\"Setup.TaxL\":7,\"Setup.TaxH\":19}", "{\"Setup.TaxL\":7,\"Setup.TaxH\":19}"},
    {"{\"a\":1,\"A\":2}", "{\"a\":1,\"A\":2}"},
    {"{\"\":\"\"}", "{\"\":\"\"}"},
    {"[[],{},[[]]]", "[[],{},[[]]]"},
    {"{\"a\" : { \"b\" : [ 1 , { \"c\" : null } ] } }", "{\"a\":{\"b\":[1,{\"c\":null}]}}"},
    // The literal splitting rules give these unusual readings; the host's reader gave the same.
    {"{\"a\":1:}", "{\"a\":1}"},                           // an empty last piece after the second colon
    {"[\"x\"] \"]", "[\"x\\\"] \"]"},                       // one string piece from the first to the last quote
    {"{\"a\" \"b\":1}", "{\"a\\\" \\\"b\":1}"},             // the name runs from the first to the last quote
    {"[\"ab\\\"]", "[\"ab\"]"},                             // an escaped last quote runs to the end: \ dropped
    {"[\"\\u12\"]", "[\"12\"]"},                            // too short for a code: "\u" dropped
    {"[\"\\q\"]", "[\"q\"]"},                               // an unknown escape drops the backslash
};

// Each accepted text must give the same compact document on both paths.
TEST(JsonParse, AcceptedTextsGiveTheirDocuments) {
    for (const TJsonParsePath path : kPaths) {
        for (const AcceptCase& c : kAccepted) {
            EXPECT_EQ(ParseCompact(c.text, path), c.compact) << c.text;
        }
    }
}

struct RejectCase {
    const char* text;
    const char* message;
};

// Rejected texts and the exact message.
const RejectCase kRejected[] = {
    {"", "<TFastJSON>\"\" parse error:  .."},
    {"  x  ", "<TFastJSON>\"\" parse error: x .."},
    {"[1]x", "<TFastJSON>\"\" parse error: [1]x .."},
    {"[1,,2]", "<TJsonValue>\"\" parse error:  .."},
    {"[,]", "<TJsonValue>\"\" parse error:  .."},
    {"[1,,]", "<TJsonValue>\"\" parse error:  .."},
    {"{\"a\":}", "<TJsonPair>\"\" parse error: \"a\": .."},
    {"{\"a\"}", "<TJsonPair>\"\" parse error: \"a\" .."},
    {"{\"a\"::1}", "<TJsonPair>\"\" parse error: \"a\"::1 .."},
    {"{\"a\":1:2}", "<TJsonPair>\"\" parse error: \"a\":1:2 .."},
    {"{a:1}", "<TJsonPair>\"\" parse error: a:1 .."},
    {"{\"a\":1,,}", "<TJsonPair>\"\" parse error:  .."},
    {"{\"a\":[1}", "<TJsonValue>\"a\" parse error: [1 .."},
    {"{\"o\":{\"a\":1},\"b\":[1,{\"c\":[2,x]}]}", "<TJsonValue>\"c\" parse error: x .."},
    {"{\"o\":{\"p\":{x:1}}}", "<TJsonPair>\"p\" parse error: x:1 .."},
    {"[nul]", "<TJsonValue>\"\" parse error: nul .."},
    {"[1.5.2]", "<TJsonValue>\"\" parse error: 1.5.2 .."},
    {"[1 2]", "<TJsonValue>\"\" parse error: 1 2 .."},
    {"[\"]", "<TJsonValue>\"\" parse error: \" .."},
    {"[1}]", "<TJsonValue>\"\" parse error: 1} .."},
    {"[\"a\\u00zz\"]", "InvalidHexNumber"},
    {"{\"\\uXYZW\":1}", "InvalidHexNumber"},
};

// The whole message is compared, so the class name, the nearest member name and the quoted piece
// must all match.
TEST(JsonParse, RejectedTextsFailWithTheirMessage) {
    for (const TJsonParsePath path : kPaths) {
        for (const RejectCase& c : kRejected) {
            EXPECT_EQ(ParseError(c.text, path), c.message) << c.text;
        }
    }
}

// The failing piece is 151 characters: an x and 150 y. The message keeps the first 100 of them,
// the x and 99 y, followed by " ..".
TEST(JsonParse, MessageShowsTheFirstHundredCharacters) {
    const std::string piece = "x" + std::string(150, 'y');
    EXPECT_EQ(ParseError("[" + piece + "]"), "<TJsonValue>\"\" parse error: " + piece.substr(0, 100) + " ..");
}

// Pieces are attached only once they have parsed completely: "b" fails inside its object, so
// neither the partial {"c":2} nor the later "e" reach the document.
TEST(JsonParse, FailureKeepsTheCompletePiecesBeforeIt) {
    for (const TJsonParsePath path : kPaths) {
        TFastJSON document;
        EXPECT_THROW(ParseJsonDocument(document, "{\"a\":1,\"b\":{\"c\":2,\"d\":x},\"e\":3}", path), EJsonError);
        // The same document is parsed twice; the second parse replaces the first result instead of
        // adding to it, which the second check depends on.
        EXPECT_EQ(document.ToText(false), "{\"a\":1}");
        EXPECT_THROW(ParseJsonDocument(document, "[1,[2,3],[4,y],5]", path), EJsonError);
        EXPECT_EQ(document.ToText(false), "[1,[2,3]]");
    }
}

TEST(JsonParse, LenientDocumentStaysEmptyForTextsOutsideBrackets) {
    TFastJSON document;
    document.SetLenient(true);
    // A lenient document does not throw for a text outside brackets; it stays with no root at all.
    document.Parse("<html>");
    EXPECT_EQ(document.StructType(), jsNone);
    EXPECT_EQ(document.ToText(false), "");
    // Inside brackets the grammar is as strict as ever.
    EXPECT_THROW(document.Parse("[x]"), EJsonError);
}

TEST(JsonParse, NumbersReadWithAPointUnderEveryLocale) {
    // The start-up locale of the tests is German (decimal comma).
    ASSERT_EQ(StartupFormatSettings().DecimalSeparator, ',');
    // The format settings are set to German for the rest of this test, so a reader that follows
    // the locale would take the comma as the decimal mark.
    ScopedFormatSettings german(GermanFormatSettings());
    TFastJSON document;
    document.Parse("{\"n\":1234.5}");
    EXPECT_EQ(document.Values("n").AsNumber(), 1234.5);
    EXPECT_EQ(document.ToText(false), "{\"n\":1234.5}");
    // The comma separates elements here, so "5.5.5" is read as one piece and fails even though the
    // locale's decimal mark is a comma.
    EXPECT_THROW(document.Parse("[1234,5.5.5]"), EJsonError);
}

TEST(JsonParse, NodeParseMethodsReadTheirOwnKindOfText) {
    TJsonValue value;
    // Blanks around the text are trimmed, and the escape \n becomes a newline.
    value.Parse("  \"x\\n\"  ");
    EXPECT_EQ(value.Kind(), jvString);
    EXPECT_EQ(value.AsString(), "x\n");
    value.Parse("[1,{\"a\":true}]");
    EXPECT_EQ(value.ToText(), "[1,{\"a\":true}]");
    // The literals are read without regard to case.
    value.Parse("tRUE");
    EXPECT_EQ(value.Kind(), jvBoolean);
    value.Parse("7");
    EXPECT_EQ(value.AsNumber(), 7);

    TJsonArray array;
    array.Parse("[1,2]");
    EXPECT_EQ(array.Count(), 2);
    // FAIL runs only when Parse does not throw; the catch checks that the message carries the
    // array's own class name.
    try {
        array.Parse("{\"a\":1}");
        FAIL();
    } catch (const EJsonError& e) {
        EXPECT_STREQ(e.what(), "<TJsonArray>\"\" parse error: {\"a\":1} ..");
    }

    TJsonObject object;
    object.Parse("{\"a\":1}");
    EXPECT_EQ(object.Count(), 1);
    try {
        object.Parse("[1]");
        FAIL();
    } catch (const EJsonError& e) {
        EXPECT_STREQ(e.what(), "<TJsonObject>\"\" parse error: [1] ..");
    }

    TJsonPair pair;
    // The escape \/ reads as a slash, and the writer puts it back as \/, while the blanks around
    // the colon and in the array are dropped.
    pair.Parse(" \"na\\/me\" : [1, 2] ");
    EXPECT_EQ(pair.Name(), "na/me");
    EXPECT_EQ(pair.ToText(), "\"na\\/me\":[1,2]");
    try {
        pair.Parse("\"a\":1:2");
        FAIL();
    } catch (const EJsonError& e) {
        EXPECT_STREQ(e.what(), "<TJsonPair>\"\" parse error: \"a\":1:2 ..");
    }
}

// Values("Order") adds the member, so the value parsed below sits inside a member named Order.
TEST(JsonParse, ValueErrorNamesTheNearestMember) {
    TFastJSON document;
    TJsonValue& value = document.Values("Order");
    try {
        value.Parse("[1,[2,oops]]");
        FAIL();
    } catch (const EJsonError& e) {
        // Array elements have no name, so the message names the nearest enclosing member, Order,
        // and quotes only the failing piece, oops.
        EXPECT_STREQ(e.what(), "<TJsonValue>\"Order\" parse error: oops ..");
    }
    // The value keeps the element that parsed completely before the failure; [2,oops] is dropped
    // as a whole.
    EXPECT_EQ(value.ToText(), "[1]");
}

// Parsing, compact and formatted writing and Assign must each cope with a nesting depth of 100000.
TEST(JsonParse, HundredThousandBracketsParseWithoutRecursion) {
    const int depth = 100000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    for (const TJsonParsePath path : kPaths) {
        TFastJSON document;
        ParseJsonDocument(document, nested, path);
        EXPECT_EQ(document.ToText(false), nested);
        const std::string formatted = document.ToText(true);
        // Only the length is checked: formatted output adds blanks and line breaks to the compact
        // text.
        EXPECT_GT(formatted.size(), nested.size());
        TFastJSON copy;
        copy.Assign(document);
        EXPECT_EQ(copy.ToText(false), nested);
    }
    // Unclosed: every opener runs to the end of the text.
    EXPECT_EQ(ParseError(std::string(depth, '[') + "]"), "<TJsonValue>\"\" parse error: " + std::string(100, '[') + " ..");
    // Objects nested as deep.
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1";
    objects += std::string(depth, '}');
    TFastJSON document;
    // Each level is a member named a, so the object path meets the same depth as the array path
    // above.
    document.Parse(objects);
    EXPECT_EQ(document.ToText(false), objects);
}

TEST(JsonParse, PathologicalNestingStaysLinear) {
    // Every level's first opener closes early and the rest of the text trails behind it: read piece by
    // piece with rescans, this costs depth x length steps. The exact path reads it in linear time.
    const int depth = 50000;
    // The text is depth openers, depth closers, then t, then depth more closers; the trimmed text
    // still starts with [ and ends with ], so it is read as an array that must fail.
    const std::string text = std::string(depth, '[') + std::string(depth, ']') + "t" + std::string(depth, ']');
    for (const TJsonParsePath path : kPaths) {
        const std::string message = ParseError(text, path);
        // rfind(prefix, 0) == 0 checks only that the message starts with the prefix; the piece it
        // quotes is left unchecked.
        EXPECT_EQ(message.rfind("<TJsonValue>\"\" parse error: ", 0), 0u) << message.substr(0, 200);
    }
}

TEST(JsonParse, PlainDecimalsReadAsTheLocaleReaderReadsThem) {
    // Short plain decimals take a direct way; it must give the very double the locale's reader gives.
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        // Between 1 and 20 digits, with a minus sign on about half of them.
        const int digits = 1 + static_cast<int>(random() % 20);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        // About two in three numbers of more than one digit get a point, and its position always
        // leaves at least one digit on each side; for "-123" (size 4, three digits) the point goes
        // at index 3 or 2, giving "-12.3" or "-1.23".
        if (random() % 3 != 0 && digits > 1) text.insert(text.size() - 1 - random() % (digits - 1), ".");
        std::string local = text;
        for (char& c : local) {
            // The locale reader gets the same number written with the locale's decimal mark, so
            // both readers see the same digits.
            if (c == '.') c = StartupFormatSettings().DecimalSeparator;
        }
        double expected = 0;
        double actual = 0;
        ASSERT_TRUE(TryStrToFloat(local, expected, StartupFormatSettings())) << text;
        ASSERT_TRUE(TryReadJsonNumber(text, actual)) << text;
        // memcmp compares the bit patterns, so -0.0 and 0.0 count as different, which an equality
        // of doubles would accept as the same.
        ASSERT_EQ(std::memcmp(&expected, &actual, sizeof actual), 0) << text << " " << expected << " " << actual;
    }
}

// ---- The one-pass parser against the literal rules ----

void ExpectSameAsReference(const std::string& text) {
    // The reference always parses strictly, as both paths do in ParseJsonDocument here.
    const jsonref::Result expected = jsonref::ParseDocument(text);
    const std::string expectedDump = jsonref::DumpReference(expected);
    for (const TJsonParsePath path : kPaths) {
        TFastJSON document;
        std::string error;
        try {
            ParseJsonDocument(document, text, path);
        } catch (const EJsonError& e) {
            error = e.what();
        }
        // An exception's message is a C string: it ends at the first zero byte of the text it quotes.
        ASSERT_EQ(error, expected.error.substr(0, expected.error.find('\0')))
            << "text: " << text << " path " << static_cast<int>(path);
        // The dump is compared after a failure too, so the pieces kept before a failure must match
        // the reference as well.
        ASSERT_EQ(jsonref::DumpDocument(document), expectedDump) << "text: " << text << " path " << static_cast<int>(path);
    }
}

TEST(JsonParse, SameAsLiteralSplittingOnRandomTexts) {
    std::mt19937 random(20240305);
    // The alphabet mixes structure characters, digits, number signs and the letters of the
    // literals, so short random texts reach most branches of the grammar.
    const std::string alphabet = "{}[]\",:\\  1.-eE+0anultrfsxu\tA9";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 200000; ++round) {
        const size_t length = 1 + random() % 24;
        std::string text;
        // Half the texts get an opening bracket and half a closing one, so many of them reach
        // container parsing instead of failing at once on a missing bracket.
        if (random() % 2 == 0) text += random() % 2 == 0 ? '[' : '{';
        for (size_t i = 0; i < length; ++i) text += alphabet[pick(random)];
        if (random() % 2 == 0) text += random() % 2 == 0 ? ']' : '}';
        ExpectSameAsReference(text);
        // The test stops at the first mismatch, so one fault does not repeat itself across 200000
        // rounds.
        if (HasFatalFailure()) return;
    }
}

TEST(JsonParse, SameAsLiteralSplittingOnDamagedDocuments) {
    // Three valid documents, damaged a little at a time, test texts that stay close to real input.
    const std::string seeds[] = {
        "{\"Order\":[{\"LUID\":\"{12-AB}\",\"Adress\":[{\"ID\":5,\"adresssmart\":\"M\\u00fcller, Hauptstr. 1\"}],"
        "\"Parts\":[{\"Total\":119.5,\"TaxRate\":19,\"TypLine\":0},{\"Total\":-7,\"TaxRate\":7}],"
        "\"NettoPrices\":false,\"Akonto.Used\":TRUE,\"x\":null}]}",
        "[1, [2, [3, {\"a\": [\"b,c\", \"d:e\", \"f]g\", \"h}i\"]}]], {\"q\\\"r\": \"s\\\\\"}, []]",
        "{ \"a\" : { \"b\" : { \"c\" : [ ] } } , \"d\" : [ { } , \"\\u20AC\\/\" ] }",
    };
    const std::string inserts = "{}[]\",: \\x";
    std::mt19937 random(1103);
    for (const std::string& seed : seeds) {
        // Each seed must first parse unchanged the same way as the reference does.
        ExpectSameAsReference(seed);
        for (int round = 0; round < 30000; ++round) {
            std::string text = seed;
            const int edits = 1 + static_cast<int>(random() % 3);
            // The check for an empty text keeps random() % text.size() from dividing by zero after
            // an erase has taken its last byte.
            for (int k = 0; k < edits && !text.empty(); ++k) {
                const size_t at = random() % text.size();
                // Each edit erases a byte, inserts one, or replaces one, picking any inserted byte
                // from the inserts list.
                switch (random() % 3) {
                    case 0: text.erase(at, 1); break;
                    case 1: text.insert(at, 1, inserts[random() % inserts.size()]); break;
                    default: text[at] = inserts[random() % inserts.size()]; break;
                }
            }
            ExpectSameAsReference(text);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(JsonParse, SameAsLiteralSplittingOnMemberTexts) {
    std::mt19937 random(77);
    const std::string alphabet = "\"a:,[]{}1 \\";
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        const size_t length = 1 + random() % 14;
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        std::string expected;
        std::string expectedDump;
        try {
            // The reference parses the trimmed text as a member with the nearest member name "",
            // matching a pair inside an unnamed member.
            auto member = jsonref::ParseMember(jsonref::Trim(text), "");
            jsonref::Node object;
            // The member is wrapped in an object node, so Dump writes the same shape as DumpObject
            // does for the object below.
            object.kind = 'O';
            object.members.push_back(std::move(member));
            jsonref::Dump(expectedDump, object);
        } catch (const jsonref::Failure& f) {
            expected = f.message;
        }
        TJsonObject object;
        // The pair sits in an object under an empty name, so the nearest member name in its
        // messages is "" as in the reference.
        TJsonPair& pair = object.AddMember("");
        std::string error;
        try {
            pair.Parse(text);
        } catch (const EJsonError& e) {
            error = e.what();
        }
        ASSERT_EQ(error, expected) << text;
        if (error.empty()) {
            // Dump writes the kind letter O before the object, so the dump of the model gets the
            // same letter before DumpObject.
            std::string dump = "O";
            jsonref::DumpObject(dump, object);
            ASSERT_EQ(dump, expectedDump) << text;
        }
    }
}

}  // namespace
}  // namespace zr
