// The node classes: kinds, typed accessors with their conversions and type errors, member lookup,
// deep copies and their failures.
#include "data/json/UFastJSON.h"
#include "text/UFormatSettings.h"

#include "support/TestExpect.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

// Parses the text as the value of the single member "v" and returns that value. The reference
// belongs to the document's current tree.
TJsonValue& ValueOf(TFastJSON& document, const char* text) {
    document.Parse(std::string("{\"v\":") + text + "}");
    return document.Values("v");
}

// Holds one member text and what each typed read must return for it under German format settings.
struct ReadCase {
    const char* text;  // the member's value text; "" for a member created by lookup
    const char* asString;
    double asNumber;
    int32_t asInteger;
    bool asBoolean;
};

// Numbers stored as text are read with a dot regardless of locale: "12.9" gives 12.9 and "1,5"
// gives 0. The integer read rejects "12.9" but accepts hex "$1F" = 31 and "0x10" = 16. A stored
// number truncates toward zero (-12.9 gives -12) and clamps ±1E20 to the 32-bit limits. Among the
// strings, only "TRUE" reads as true; a number reads true when it is nonzero.
TEST(JsonModel, TypedReadsConvertBetweenKinds) {
    const ReadCase cases[] = {
        {"", "", 0, 0, false},
        {"null", "", 0, 0, false},
        {"\"\"", "", 0, 0, false},
        {"\"abc\"", "abc", 0, 0, false},
        {"\"12\"", "12", 12, 12, false},
        {"\"  42\"", "  42", 42, 42, false},
        {"\"12.9\"", "12.9", 12.9, 0, false},
        {"\"1,5\"", "1,5", 0, 0, false},
        {"\"$1F\"", "$1F", 0, 31, false},
        {"\"0x10\"", "0x10", 0, 16, false},
        {"\"TRUE\"", "TRUE", 0, 0, true},
        {"\"true \"", "true ", 0, 0, false},
        {"\"yes\"", "yes", 0, 0, false},
        {"12.9", "12.9", 12.9, 12, true},
        {"-12.9", "-12.9", -12.9, -12, true},
        {"0", "0", 0, 0, false},
        {"1E20", "1E20", 1e20, 2147483647, true},
        {"-1E20", "-1E20", -1e20, -2147483647 - 1, true},
        {"true", "true", 1, 1, true},
        {"false", "false", 0, 0, false},
    };
    // German settings use a decimal comma, so these cases show that the conversions do not follow
    // the locale.
    ScopedFormatSettings german(GermanFormatSettings());
    for (const ReadCase& c : cases) {
        TFastJSON document;
        // An empty case text means the member is created by the lookup itself and has kind none.
        TJsonValue& v = *c.text ? ValueOf(document, c.text) : document.Values("v");
        EXPECT_EQ(v.AsString(), c.asString) << c.text;
        EXPECT_EQ(v.AsNumber(), c.asNumber) << c.text;
        EXPECT_EQ(v.AsInteger(), c.asInteger) << c.text;
        EXPECT_EQ(v.AsBoolean(), c.asBoolean) << c.text;
    }
}

// Objects and arrays throw EJsonError naming the class, the member and both kinds. AsInteger
// reports jvNumber as its target kind.
TEST(JsonModel, TypedReadsOfContainersFailWithTypeErrors) {
    TFastJSON document;
    TJsonValue& object = ValueOf(document, "{}");
    EXPECT_THROW_MSG(object.AsString(), EJsonError, "<TJsonValue>\"v\" value type error: jvObject to jvString");
    EXPECT_THROW_MSG(object.AsNumber(), EJsonError, "<TJsonValue>\"v\" value type error: jvObject to jvNumber");
    EXPECT_THROW_MSG(object.AsInteger(), EJsonError, "<TJsonValue>\"v\" value type error: jvObject to jvNumber");
    EXPECT_THROW_MSG(object.AsBoolean(), EJsonError, "<TJsonValue>\"v\" value type error: jvObject to jvBoolean");
    EXPECT_THROW_MSG(object.AsArray(), EJsonError, "<TJsonValue>\"v\" value type error: jvObject to jvArray");
    TJsonValue& array = ValueOf(document, "[1]");
    EXPECT_THROW_MSG(array.AsString(), EJsonError, "<TJsonValue>\"v\" value type error: jvArray to jvString");
    EXPECT_THROW_MSG(array.AsObject(), EJsonError, "<TJsonValue>\"v\" value type error: jvArray to jvObject");
}

// Null and none differ here: AsArray on null throws, while on none it turns the value into an
// empty array. Strings, numbers and booleans throw as well.
TEST(JsonModel, AsArrayOnNullFailsAndOnNoneCreates) {
    TFastJSON document;
    document.Parse("{\"Order\":null}");
    EXPECT_THROW_MSG(document.Values("Order").AsArray(), EJsonError,
                     "<TJsonValue>\"Order\" value type error: jvNull to jvArray");
    for (const char* text : {"\"x\"", "1", "true"}) {
        TJsonValue& v = ValueOf(document, text);
        EXPECT_THROW(v.AsObject(), EJsonError) << text;
        EXPECT_THROW(v.AsArray(), EJsonError) << text;
    }
    TJsonValue& fresh = document.Values("new");
    EXPECT_EQ(fresh.Kind(), jvNone);
    EXPECT_EQ(fresh.AsArray().Count(), 0);
    EXPECT_EQ(fresh.Kind(), jvArray);
    EXPECT_EQ(document.Values("obj").AsObject().Count(), 0);
    // v still holds true from the last parse in the loop. "new" and "obj" are appended in the
    // order they were looked up.
    EXPECT_EQ(document.ToText(false), "{\"v\":true,\"new\":[],\"obj\":{}}");
}

TEST(JsonModel, ElementOfAnArrayNamesTheEnclosingMemberInTypeErrors) {
    TFastJSON document;
    document.Parse("{\"Parts\":[{\"x\":1},[2]]}");
    // This element is an array; it has no name of its own.
    TJsonValue& element = document.Values("Parts").AsArray().Elements(1);
    EXPECT_THROW_MSG(element.AsObject(), EJsonError, "<TJsonValue>\"Parts\" value type error: jvArray to jvObject");
    TJsonValue free;
    free.SetAsString("s");
    EXPECT_THROW_MSG(free.AsArray(), EJsonError, "<TJsonValue>\"\" value type error: jvString to jvArray");
}

// "A" finds the first match "a" at index 0. The bytes \xC4 and \xE4 differ in the same bit as
// ASCII upper and lower case, yet they do not match.
TEST(JsonModel, NamesMatchIgnoringOnlyAsciiCase) {
    TFastJSON document;
    document.Parse("{\"a\":1,\"A\":2,\"\xE4\":3}");
    EXPECT_EQ(document.Values("a").AsInteger(), 1);
    EXPECT_EQ(document.Values("A").AsInteger(), 1);
    EXPECT_EQ(document.RootObject().IndexOfName("\xC4"), -1);  // Ä is not ä here
    EXPECT_EQ(document.RootObject().IndexOfName("\xE4"), 2);
    EXPECT_EQ(document.ToText(false), "{\"a\":1,\"A\":2,\"\\u00e4\":3}");
}

TEST(JsonModel, DottedNamesAreSingleNames) {
    TFastJSON document;
    document.Parse("{\"Setup.TaxL\":7,\"Setup\":{\"TaxL\":99}}");
    // The dotted name matches the member "Setup.TaxL" = 7 case-insensitively, not TaxL = 99 inside
    // "Setup".
    EXPECT_EQ(document.Values("setup.taxl").AsNumber(), 7);
    EXPECT_EQ(document.Values("Akonto.Value.Netto").AsNumber(), 0);
    EXPECT_TRUE(document.HasKey("Akonto.Value.Netto"));
}

TEST(JsonModel, ReadingAMissingMemberAddsItAndSavingWritesNull) {
    TFastJSON document;
    document.Parse("{\"a\":1}");
    EXPECT_FALSE(document.HasKey("x"));
    EXPECT_FALSE(document.HasKey("x"));  // asking does not add
    // Values adds a missing member as a null value. Because lookup ignores case, HasKey("X") then
    // finds it.
    EXPECT_EQ(document.Values("x").AsString(), "");
    EXPECT_TRUE(document.HasKey("X"));
    EXPECT_EQ(document.ToText(false), "{\"a\":1,\"x\":null}");
    const TJsonObject& root = document.RootObject();
    // Find on the const root returns null for a missing name and adds nothing, so the count stays
    // 2.
    EXPECT_EQ(root.Find("y"), nullptr);
    EXPECT_EQ(root.Count(), 2);
}

// Members with the same name are appended side by side, and Values returns the first one.
TEST(JsonModel, AddMemberAlwaysAppends) {
    TFastJSON document;
    TJsonObject& root = document.RootObject();
    root.AddMember("a", "text");
    root.AddMember("a", 2.5);
    root.AddMember("a", int32_t{7});
    root.AddMember("a", true);
    root.AddMember("a");
    // AddEmptyMember returns a value of kind none, which AsArray then turns into an array.
    document.AddEmptyMember("Items").AsArray().AddValue().SetAsInteger(1);
    EXPECT_EQ(document.ToText(false), "{\"a\":\"text\",\"a\":2.5,\"a\":7,\"a\":true,\"a\":null,\"Items\":[1]}");
    EXPECT_EQ(document.Values("a").AsString(), "text");
}

// A fresh document has no structure, and HasKey on it is false.
TEST(JsonModel, RootArrayIsNoObject) {
    TFastJSON document;
    EXPECT_FALSE(document.HasKey("a"));
    EXPECT_EQ(document.StructType(), jsNone);
    document.Parse("[1,2]");
    EXPECT_EQ(document.StructType(), jsArray);
    EXPECT_FALSE(document.HasKey("a"));
    // Once the root is an array, member lookups throw. Clear then resets the root to an empty
    // object.
    EXPECT_THROW_MSG(document.Values("a"), EJsonError, "<TFastJSON>json struct type is not jsObject");
    EXPECT_THROW_MSG(document.RootObject(), EJsonError, "<TFastJSON>json struct type is not jsObject");
    ASSERT_NE(document.RootArray(), nullptr);
    EXPECT_EQ(document.RootArray()->Count(), 2);
    document.Clear();
    EXPECT_EQ(document.RootObject().Count(), 0);
    EXPECT_EQ(document.StructType(), jsObject);
}

// The list index error carries the offending index: 1 for a one-element array, -1 and 0 for an
// empty object.
TEST(JsonModel, ElementsOutsideTheListFailWithTheListIndexError) {
    TJsonArray array;
    array.AddValue();
    EXPECT_THROW_MSG(array.Elements(1), EListError, "Listenindex \xFC" "berschreitet das Maximum (1)");
    EXPECT_THROW_MSG(array.Elements(-1), EListError, "Listenindex \xFC" "berschreitet das Maximum (-1)");
    TJsonObject object;
    EXPECT_THROW_MSG(object.Members(0), EListError, "Listenindex \xFC" "berschreitet das Maximum (0)");
}

TEST(JsonModel, SettersChangeKindAndDiscardContent) {
    TJsonValue v;
    EXPECT_TRUE(v.IsEmpty());
    v.AsArray().AddValue().SetAsString("x");
    v.SetAsString("now text");
    EXPECT_EQ(v.Kind(), jvString);
    EXPECT_EQ(v.ToText(), "\"now text\"");
    v.SetAsInteger(5);
    EXPECT_EQ(v.Kind(), jvNumber);
    EXPECT_EQ(v.AsString(), "5");
    v.SetAsBoolean(true);
    EXPECT_EQ(v.ToText(), "true");
    v.SetIsEmpty(false);
    EXPECT_EQ(v.Kind(), jvNull);
    v.SetIsEmpty(true);
    EXPECT_EQ(v.Kind(), jvNone);
    v.SetIsNull(true);
    EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(v.IsEmpty());
    v.SetIsNull(false);
    EXPECT_TRUE(v.IsEmpty());
    v.SetAsNumber(2.5);
    // Clear returns the value to none, and a none value reads as the number 0.
    v.Clear();
    EXPECT_EQ(v.Kind(), jvNone);
    EXPECT_EQ(v.AsNumber(), 0);
}

// SetAsArray stores a copy, so adding 3 to the source afterwards does not reach v.
TEST(JsonModel, SetAsArrayStoresADeepCopy) {
    TJsonArray source;
    source.Parse("[1,{\"a\":[2]}]");
    TJsonValue v;
    v.SetAsArray(source);
    source.Elements(1).AsObject().Values("a").AsArray().AddValue().SetAsNumber(3);
    EXPECT_EQ(v.ToText(), "[1,{\"a\":[2]}]");
    EXPECT_EQ(source.ToText(), "[1,{\"a\":[2,3]}]");
    // Copying a value's own array into it.
    v.SetAsArray(v.AsArray());
    EXPECT_EQ(v.ToText(), "[1,{\"a\":[2]}]");
    TJsonArray& own = v.AsArray();
    // AddCopy appends an independent copy of an element from the same array. The copy's owner is
    // that array.
    own.AddCopy(own.Elements(1));
    EXPECT_EQ(v.ToText(), "[1,{\"a\":[2]},{\"a\":[2]}]");
    EXPECT_EQ(own.Elements(2).Owner(), &own);
}

// Assign accepts these sources: an object, array or value into a value; an array into an array; an
// object into an object; a pair into a pair; and a document, array, object or container-holding
// value into a document.
TEST(JsonModel, AssignCopiesDeeplyFromSuitableSources) {
    TFastJSON source;
    source.Parse("{\"a\":[1,{\"b\":\"c\"}],\"d\":null}");
    TJsonObject& root = source.RootObject();

    TJsonValue value;
    value.Assign(root);
    EXPECT_EQ(value.ToText(), "{\"a\":[1,{\"b\":\"c\"}],\"d\":null}");
    value.Assign(root.Values("a").AsArray());
    EXPECT_EQ(value.ToText(), "[1,{\"b\":\"c\"}]");
    value.Assign(root.Values("a"));
    EXPECT_EQ(value.ToText(), "[1,{\"b\":\"c\"}]");
    value.Assign(root.Values("d"));
    EXPECT_EQ(value.Kind(), jvNull);

    TJsonArray array;
    array.Assign(root.Values("a").AsArray());
    EXPECT_EQ(array.ToText(), "[1,{\"b\":\"c\"}]");
    TJsonObject object;
    object.Assign(root);
    EXPECT_EQ(object.ToText(), source.ToText());
    TJsonPair pair;
    pair.Assign(root.Members(0));
    EXPECT_EQ(pair.ToText(), "\"a\":[1,{\"b\":\"c\"}]");

    TFastJSON document;
    document.Assign(source);
    EXPECT_EQ(document.ToText(), source.ToText());
    document.Assign(root.Values("a").AsArray());
    EXPECT_EQ(document.StructType(), jsArray);
    document.Assign(root);
    EXPECT_EQ(document.StructType(), jsObject);
    document.Assign(root.Values("a"));
    EXPECT_EQ(document.ToText(), "[1,{\"b\":\"c\"}]");

    // The copy is independent of its source.
    root.Values("a").AsArray().Clear();
    EXPECT_EQ(document.ToText(), "[1,{\"b\":\"c\"}]");
    EXPECT_EQ(object.Values("a").AsArray().Count(), 2);

    // A value copied into a node of its own subtree.
    TJsonValue nested;
    nested.Parse("{\"x\":{\"y\":1}}");
    // The value copies a node from inside its own subtree, and the result is that node's content,
    // {"y":1}.
    nested.Assign(nested.AsObject().Values("x"));
    EXPECT_EQ(nested.ToText(), "{\"y\":1}");
}

// Unsuitable sources throw with a message naming the target class and either the source class or
// nil.
TEST(JsonModel, AssignFromAnUnsuitableSourceFails) {
    TJsonValue value;
    TJsonArray array;
    TJsonObject object;
    TJsonPair pair;
    TFastJSON document;
    TJsonValue text;
    text.SetAsString("x");
    EXPECT_THROW_MSG(value.Assign(pair), EJsonError, "<TJsonValue>assign error: TJsonPair to TJsonValue");
    EXPECT_THROW_MSG(value.Assign(document), EJsonError, "<TJsonValue>assign error: TFastJSON to TJsonValue");
    EXPECT_THROW_MSG(value.Assign(nullptr), EJsonError, "<TJsonValue>assign error: nil to TJsonValue");
    EXPECT_THROW_MSG(array.Assign(object), EJsonError, "<TJsonArray>assign error: TJsonObject to TJsonArray");
    EXPECT_THROW_MSG(array.Assign(value), EJsonError, "<TJsonArray>assign error: TJsonValue to TJsonArray");
    EXPECT_THROW_MSG(object.Assign(array), EJsonError, "<TJsonObject>assign error: TJsonArray to TJsonObject");
    EXPECT_THROW_MSG(pair.Assign(value), EJsonError, "<TJsonPair>assign error: TJsonValue to TJsonPair");
    EXPECT_THROW_MSG(document.Assign(pair), EJsonError, "<TFastJSON>assign error: TJsonPair to TFastJSON");
    EXPECT_THROW_MSG(document.Assign(text), EJsonError, "<TFastJSON>assign error: TJsonValue to TFastJSON");
    EXPECT_THROW_MSG(document.Assign(nullptr), EJsonError, "<TFastJSON>assign error: nil to TFastJSON");
    // A failed assignment leaves the target as it was.
    document.Parse("[1]");
    EXPECT_THROW(document.Assign(pair), EJsonError);
    EXPECT_EQ(document.ToText(), "[1]");
}

// Sort takes a comparison that returns a negative, zero or positive number.
TEST(JsonModel, SortOrdersByTheCallersComparison) {
    TJsonArray array;
    array.Parse("[5,3,9,1,7,3]");
    array.Sort([](const TJsonValue& a, const TJsonValue& b) {
        return a.AsNumber() < b.AsNumber() ? -1 : a.AsNumber() > b.AsNumber() ? 1 : 0;
    });
    EXPECT_EQ(array.ToText(), "[1,3,3,5,7,9]");
    // A comparison that contradicts itself still leaves every element in place once.
    int calls = 0;
    // The comparison cycles through 0, 1, -1 and so contradicts itself.
    array.Sort([&calls](const TJsonValue&, const TJsonValue&) { return (++calls % 3) - 1; });
    EXPECT_EQ(array.Count(), 6);
    double sum = 0;
    for (int i = 0; i < array.Count(); ++i) sum += array.Elements(i).AsNumber();
    // The count and the sum 1+3+3+5+7+9 = 28 are both unchanged.
    EXPECT_EQ(sum, 28);
}

// Each node's Owner points one step up the tree: element to array, array to value, value to pair,
// pair to object, object to document.
TEST(JsonModel, OwnersLinkTheTree) {
    TFastJSON document;
    document.Parse("{\"a\":[{\"b\":1}]}");
    TJsonObject& root = document.RootObject();
    TJsonPair& a = root.Members(0);
    TJsonArray& array = a.Value().AsArray();
    TJsonValue& element = array.Elements(0);
    EXPECT_EQ(root.Owner(), &document);
    EXPECT_EQ(a.Owner(), &root);
    EXPECT_EQ(a.Value().Owner(), &a);
    EXPECT_EQ(array.Owner(), &a.Value());
    EXPECT_EQ(element.Owner(), &array);
    // The element has no name of its own. MemberName walks up through its owners to the pair "a".
    EXPECT_EQ(element.MemberName(), "a");
    EXPECT_EQ(element.AsObject().Members(0).Value().MemberName(), "b");
    // ClassName returns the same class names that appear in the error messages above.
    EXPECT_STREQ(element.ClassName(), "TJsonValue");
    EXPECT_STREQ(document.ClassName(), "TFastJSON");
}

}  // namespace
}  // namespace zr
