// How nodes keep their content: short texts inside the value, longer ones in blocks of their own, one
// slot shared by every kind, and the node type as a tag that calls through TJsonBase dispatch on.
#include "data/json/UFastJSON.h"

#include "support/TestExpect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

// Texts of every length around the sizes where storage changes (inside the value up to 8 bytes, in a
// block of the nodes' memory up to 256, in the general allocator above), with bytes that need escapes.
std::vector<std::string> TextsAroundTheStorageLimits() {
    // Collects one text for each length in the list below; every text is built from the same
    // repeating pattern, so texts differ only in length.
    std::vector<std::string> texts;
    // Each size where storage changes is met one byte below, at, and one byte above it (7, 8, 9
    // and 255, 256, 257), next to the empty text and two far larger lengths.
    for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 255, 256, 257, 5000, 70000}) {
        std::string text;
        // The pattern has eight bytes (a quote, a backslash, a control byte and a byte above 0x7F
        // among them), so i % 8 walks it in order; a text of length 9 holds the whole pattern and
        // then 'a' again.
        for (size_t i = 0; i < length; ++i) text += "a\"\\\x01\xE4/z9"[i % 8];
        texts.push_back(text);
    }
    return texts;
}

// Each text serves at once as a member name, a member value and an array element, so all three
// places that keep text are checked at every length.
TEST(JsonNodeStorage, TextsOfEveryLengthSurviveWritingParsingAndCopying) {
    for (const std::string& text : TextsAroundTheStorageLimits()) {
        TFastJSON document;
        TJsonObject& root = document.RootObject();
        root.AddMember(text, text);
        // Values("list") adds the member when it is missing; this is why the root counts two
        // members below.
        root.Values("list").AsArray().AddValue().SetAsString(text);
        // Both compact and formatted writing must read back to the same document.
        for (bool formatted : {false, true}) {
            TFastJSON read;
            read.Parse(document.ToText(formatted));
            EXPECT_EQ(read.ToText(formatted), document.ToText(formatted)) << text.size();
            // ASSERT rather than EXPECT, because Members(0) and Values("list") below rely on both
            // members being there.
            ASSERT_EQ(read.RootObject().Count(), 2) << text.size();
            // Members(0) is the member added first, so the order of insertion must survive
            // parsing.
            EXPECT_EQ(read.RootObject().Members(0).Name(), text) << text.size();
            EXPECT_EQ(read.RootObject().Members(0).Value().AsString(), text) << text.size();
            EXPECT_EQ(read.Values("list").AsArray().Elements(0).AsString(), text) << text.size();
        }
        TFastJSON copy;
        copy.Assign(document);
        EXPECT_EQ(copy.ToText(), document.ToText()) << text.size();
        TJsonValue element;
        // Assign takes a pointer to the source node; the element is copied into a standalone value
        // outside the document.
        element.Assign(&root.Values("list").AsArray().Elements(0));
        EXPECT_EQ(element.AsString(), text) << text.size();
        TJsonPair pair;
        pair.Assign(&root.Members(0));
        EXPECT_EQ(pair.Name(), text) << text.size();
        EXPECT_EQ(pair.Value().AsString(), text) << text.size();
    }
}

// Each replacement starts from a fresh value, so every (before, after) pair of storage sizes is
// met exactly once.
TEST(JsonNodeStorage, ReplacingAValueKeepsOnlyTheNewContent) {
    const std::vector<std::string> texts = TextsAroundTheStorageLimits();
    // Every text replaced by every other text, by a number and by a container, and back.
    for (const std::string& before : texts) {
        for (const std::string& after : texts) {
            TJsonValue value;
            value.SetAsString(before);
            value.SetAsString(after);
            ASSERT_EQ(value.AsString(), after) << before.size() << " -> " << after.size();
        }
        TJsonValue value;
        value.SetAsString(before);
        // A number replaces the text; AsString then gives the number written with a point, "1.5".
        value.SetAsNumber(1.5);
        EXPECT_EQ(value.Kind(), jvNumber);
        EXPECT_EQ(value.AsString(), "1.5");
        value.SetAsString(before);
        EXPECT_EQ(value.AsString(), before);
        // The value is cleared before it is made an object, so AsObject starts from an empty value
        // and not from the text.
        value.Clear();
        value.AsObject().AddMember("t", before);
        EXPECT_EQ(value.AsObject().Values("t").AsString(), before);
        value.SetAsBoolean(true);
        // A boolean read as a string gives its JSON word.
        EXPECT_EQ(value.AsString(), "true");
        value.SetAsString(before);
        EXPECT_EQ(value.Kind(), jvString);
        EXPECT_EQ(value.AsString(), before);
        // After SetIsNull the value reads as an empty string but writes as the JSON literal null.
        value.SetIsNull(true);
        EXPECT_EQ(value.AsString(), "");
        EXPECT_EQ(value.ToText(), "null");
    }
}

TEST(JsonNodeStorage, AValueSetFromItsOwnTextKeepsIt) {
    for (const std::string& text : TextsAroundTheStorageLimits()) {
        TJsonValue value;
        value.SetAsString(text);
        // The argument is read from the very value being overwritten; the check shows the text
        // survives this at every storage size.
        value.SetAsString(value.AsString());
        EXPECT_EQ(value.AsString(), text) << text.size();
        TJsonValue& same = value;
        // Self-assignment through a pointer to the value itself must leave the content as it was.
        value.Assign(&same);
        EXPECT_EQ(value.AsString(), text) << text.size();
    }
}

TEST(JsonNodeStorage, CopiedAndMovedContainersBelongToTheirNewValue) {
    TFastJSON document;
    document.Parse(R"({"outer":{"inner":[{"deep":"a text longer than eight bytes"}]}})");
    TJsonValue value;
    // The copied object is owned by the standalone value and not by the document it came from,
    // which is what the Owner checks below test.
    value.Assign(&document.Values("outer"));
    TJsonObject& outer = value.AsObject();
    EXPECT_EQ(outer.Owner(), &value);
    TJsonArray& inner = outer.Values("inner").AsArray();
    // A nested container's owner is the value that holds it, one level up, not the outer value.
    EXPECT_EQ(inner.Owner(), &outer.Values("inner"));
    const TJsonValue& deep = inner.Elements(0).AsObject().Values("deep");
    EXPECT_EQ(deep.MemberName(), "deep");
    // An array reports the name of the member that holds it, even though it has no name of its
    // own.
    EXPECT_EQ(inner.MemberName(), "inner");
    EXPECT_EQ(deep.AsString(), "a text longer than eight bytes");

    TJsonValue other;
    // SetAsObject copies the object into another value; the owners inside the copy must point into
    // the copy and not back to the source.
    other.SetAsObject(outer);
    EXPECT_EQ(other.AsObject().Owner(), &other);
    EXPECT_EQ(other.AsObject().Values("inner").AsArray().Owner(), &other.AsObject().Values("inner"));
    EXPECT_EQ(other.ToText(), value.ToText());
}

TEST(JsonNodeStorage, CallsThroughTheBaseActAsTheNodeType) {
    // One row per concrete node class; every call in the loop goes through a TJsonBase reference,
    // so the class must come from the stored object alone.
    struct Case {
        std::unique_ptr<TJsonBase> node;
        const char* text;  // parsed through the base
        const char* written;
        const char* wrongText;  // fails with the node's own class name
        const char* error;
    };
    Case cases[5];
    cases[0] = {std::make_unique<TJsonValue>(), R"("a long enough text")", R"("a long enough text")", "x",
                "<TJsonValue>\"\" parse error: x .."};
    cases[1] = {std::make_unique<TJsonArray>(), "[1,\"two\"]", "[1,\"two\"]", "{}", "<TJsonArray>\"\" parse error: {} .."};
    cases[2] = {std::make_unique<TJsonObject>(), R"({"a":[true]})", R"({"a":[true]})", "[]",
                "<TJsonObject>\"\" parse error: [] .."};
    cases[3] = {std::make_unique<TJsonPair>(), R"("name":{"b":null})", R"("name":{"b":null})", "1",
                "<TJsonPair>\"\" parse error: 1 .."};
    cases[4] = {std::make_unique<TFastJSON>(), R"({"c":"d"})", R"({"c":"d"})", "text",
                "<TFastJSON>\"\" parse error: text .."};
    for (Case& c : cases) {
        TJsonBase& node = *c.node;
        node.Parse(c.text);
        EXPECT_EQ(node.ToText(), c.written) << node.ClassName();
        // A copy of the same type through the base, then the source is destroyed through the base.
        std::unique_ptr<TJsonBase> copy;
        // Type() picks a new node of the same concrete class as the source, so Assign copies
        // between nodes of equal type.
        switch (node.Type()) {
            case TJsonBase::NodeType::Value: copy = std::make_unique<TJsonValue>(); break;
            case TJsonBase::NodeType::Array: copy = std::make_unique<TJsonArray>(); break;
            case TJsonBase::NodeType::Object: copy = std::make_unique<TJsonObject>(); break;
            case TJsonBase::NodeType::Pair: copy = std::make_unique<TJsonPair>(); break;
            case TJsonBase::NodeType::Document: copy = std::make_unique<TFastJSON>(); break;
        }
        copy->Assign(node);
        // The source is destroyed before the copy is read, so the copy's text and errors cannot
        // depend on anything the source still holds.
        c.node.reset();
        EXPECT_EQ(copy->ToText(), c.written) << copy->ClassName();
        // The wrong text must fail with the copy's own class name, showing the copy acts as its
        // concrete class even when called through the base.
        EXPECT_THROW_MSG(copy->Parse(c.wrongText), EJsonError, c.error);
    }
}

}  // namespace
}  // namespace zr
