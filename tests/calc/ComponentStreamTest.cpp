/*
 * Tests the component stream reader and writer, and the columns-format reader built on them.
 * Helpers build in-memory TStreamObject trees whose properties cover every value kind, so a reader
 * has to skip each kind correctly to reach the properties after it. The tests write these trees
 * with WriteComponentStream and read them back with ReadComponentStream, expecting identical
 * values and identical bytes. Other tests feed truncated, malformed and deeply nested bytes and
 * expect EComponentStreamError. The ColumnsFormat tests check that ReadColumnItems finds field
 * names and pick lists inside such streams.
 */
#include "calc/UColumnsFormat.h"
#include "calc/UComponentStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr {
namespace {

// A value of the given kind with no payload; Text, Number and Integer below fill one payload field
// on top of it.
TStreamValue Kind(TValueType kind) {
    TStreamValue v;
    v.Kind = kind;
    return v;
}

TStreamValue Text(TValueType kind, std::string text) {
    TStreamValue v = Kind(kind);
    v.Text = std::move(text);
    return v;
}

TStreamValue Number(TValueType kind, double number) {
    TStreamValue v = Kind(kind);
    v.Number = number;
    return v;
}

TStreamValue Integer(TValueType kind, int64_t value) {
    TStreamValue v = Kind(kind);
    v.Int = value;
    return v;
}

// A property of every value kind, so that a reader must step over each of them correctly.
std::vector<TStreamProperty> EveryKind() {
    // The set, list and nested collection give the reader values that hold further values. The
    // inner item carries an explicit index and its own FieldName, which ColumnsFormat later finds.
    TStreamValue set = Kind(TValueType::vaSet);
    set.SetNames = {"fsBold", "fsItalic"};
    TStreamValue list = Kind(TValueType::vaList);
    list.List = {Integer(TValueType::vaInt8, -5), Text(TValueType::vaString, "in list"), Kind(TValueType::vaNil)};
    TStreamValue nested = Kind(TValueType::vaCollection);
    TCollectionItem inner;
    inner.HasIndex = true;
    inner.Index = 70000;
    inner.Properties.push_back({"FieldName", TStreamValue::MakeString("Verschachtelt")});
    nested.Items.push_back(inner);
    TStreamValue currency = Kind(TValueType::vaCurrency);
    currency.Int = 123456;  // 12.3456
    return {
        {"Null", Kind(TValueType::vaNull)},
        {"List", list},
        {"I8", Integer(TValueType::vaInt8, -128)},
        {"I16", Integer(TValueType::vaInt16, -32768)},
        {"I32", Integer(TValueType::vaInt32, 2147483647)},
        {"Ext", Number(TValueType::vaExtended, -1234.5678)},
        {"Str", Text(TValueType::vaString, "kurz")},
        {"Ident", Text(TValueType::vaIdent, "clWindow")},
        {"F", Kind(TValueType::vaFalse)},
        {"T", Kind(TValueType::vaTrue)},
        {"Bin", Text(TValueType::vaBinary, std::string("\0\1\2\xFF", 4))},
        {"Set", set},
        {"LStr", Text(TValueType::vaLString, std::string(300, 'L'))},
        {"Nil", Kind(TValueType::vaNil)},
        {"Coll", nested},
        {"Single", Number(TValueType::vaSingle, 0.5)},
        {"Cur", currency},
        {"Date", Number(TValueType::vaDate, 45352.25)},
        {"WStr", Text(TValueType::vaWString, "Gr\xFC\xDF\x65")},
        {"I64", Integer(TValueType::vaInt64, -9000000000LL)},
        {"U8", Text(TValueType::vaUTF8String, "M\xE4rz \x80")},
        {"Dbl", Number(TValueType::vaDouble, 0.1)},
    };
}

// A root holding every value kind, then the Columns collection, then an integer "Tail", so the
// reader has to step over the whole collection to reach Tail. A child panel with flags 2, position
// 3 and every kind again checks child headers and nested properties.
TStreamObject Layout(const std::vector<TCollectionItem>& items, bool withEveryKind = true) {
    TStreamObject root;
    root.ClassName = "TColumnsWrapper";
    root.Name = "W";
    if (withEveryKind) root.Properties = EveryKind();
    TStreamValue columns = Kind(TValueType::vaCollection);
    columns.Items = items;
    root.Properties.push_back({"Columns", columns});
    root.Properties.push_back({"Tail", TStreamValue::MakeInteger(1)});
    TStreamObject child;
    child.ClassName = "TPanel";
    child.Name = "P";
    child.Flags = 2;
    child.Position = 3;
    child.Properties = EveryKind();
    root.Children.push_back(child);
    return root;
}

// Each column item starts with every value kind before FieldName, so the column reader must skip
// them. The pick list is only added under the given property name when that name is not empty, and
// Width follows it.
TCollectionItem Column(std::string fieldName, std::string pickListName, std::vector<std::string> pickList) {
    TCollectionItem item;
    item.Properties = EveryKind();
    item.Properties.push_back({"FieldName", TStreamValue::MakeString(std::move(fieldName))});
    if (!pickListName.empty()) item.Properties.push_back({pickListName, TStreamValue::MakeStringList(pickList)});
    item.Properties.push_back({"Width", TStreamValue::MakeInteger(64)});
    return item;
}

// The stream starts with the "TPF0" signature. The root has EveryKind().size() + 2 properties, the
// extra two being Columns and Tail. Writing back what was read must reproduce the bytes exactly.
TEST(ComponentStream, EveryValueKindRoundTrips) {
    std::string bytes = WriteComponentStream(Layout({Column("SummeBetrag", "PickList.Strings", {"1", "", "", "5,00"})}));
    ASSERT_EQ(bytes.substr(0, 4), "TPF0");
    TStreamObject back = ReadComponentStream(bytes);
    EXPECT_EQ(back.ClassName, "TColumnsWrapper");
    ASSERT_EQ(back.Children.size(), 1u);
    EXPECT_EQ(back.Children[0].Flags, 2);
    EXPECT_EQ(back.Children[0].Position, 3);
    const auto& p = back.Properties;
    ASSERT_EQ(p.size(), EveryKind().size() + 2);
    auto find = [&](const char* name) { return back.FindProperty(name)->Value; };
    EXPECT_EQ(find("I8").Int, -128);
    EXPECT_EQ(find("I16").Int, -32768);
    EXPECT_EQ(find("I32").Int, 2147483647);
    EXPECT_EQ(find("I64").Int, -9000000000LL);
    EXPECT_EQ(find("Ext").Number, -1234.5678);
    EXPECT_EQ(find("Single").Number, 0.5);
    EXPECT_EQ(find("Dbl").Number, 0.1);
    EXPECT_EQ(find("Date").Number, 45352.25);
    EXPECT_EQ(find("Cur").Int, 123456);
    EXPECT_DOUBLE_EQ(find("Cur").Number, 12.3456);
    EXPECT_EQ(find("Str").Text, "kurz");
    EXPECT_EQ(find("Ident").Text, "clWindow");
    EXPECT_EQ(find("Bin").Text, std::string("\0\1\2\xFF", 4));
    EXPECT_EQ(find("LStr").Text, std::string(300, 'L'));
    EXPECT_EQ(find("WStr").Text, "Gr\xFC\xDF\x65");
    EXPECT_EQ(find("U8").Text, "M\xE4rz \x80");
    EXPECT_EQ(find("Set").SetNames, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(find("List").List.size(), 3u);
    EXPECT_EQ(find("Coll").Items.at(0).Index, 70000);
    EXPECT_EQ(find("Tail").Int, 1);
    EXPECT_EQ(WriteComponentStream(back), bytes);
}

TEST(ComponentStream, ExtendedValuesSurviveTheTenByteForm) {
    for (double d : {0.0, -0.0, 1.0, -2.5, 1e-310, 1e308, 0.1, 123456789.123, HUGE_VAL, -HUGE_VAL}) {
        TStreamObject o;
        o.Properties.push_back({"X", Number(TValueType::vaExtended, d)});
        double back = ReadComponentStream(WriteComponentStream(o)).Properties[0].Value.Number;
        EXPECT_EQ(back, d);
        EXPECT_EQ(std::signbit(back), std::signbit(d));
    }
    TStreamObject o;
    // NaN is compared with isnan because NaN never equals itself.
    o.Properties.push_back({"X", Number(TValueType::vaExtended, NAN)});
    EXPECT_TRUE(std::isnan(ReadComponentStream(WriteComponentStream(o)).Properties[0].Value.Number));
}

TEST(ComponentStream, KnownExtendedBytes) {
    // 1.0 as 80-bit: significand 0x8000000000000000, exponent 0x3FFF.
    std::string bytes = std::string("TPF0\x01" "C\x01N\x01X\x05", 11) + std::string("\0\0\0\0\0\0\0\x80\xFF\x3F", 10) +
                        std::string("\0\0", 2);
    // The hand-made ten bytes of the existing comment must read back exactly as 1.0.
    EXPECT_EQ(ReadComponentStream(bytes).Properties.at(0).Value.Number, 1.0);
}

// Every proper prefix of a valid stream, from 0 bytes up to one byte short, must throw
// EComponentStreamError instead of returning a partial object.
TEST(ComponentStream, EveryTruncationFailsCleanly) {
    std::string bytes = WriteComponentStream(Layout({Column("SummeBetrag", "PickList.Strings", {"1"})}));
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(ReadComponentStream(std::string_view(bytes).substr(0, n)), EComponentStreamError) << n;
    }
}

// Each case pairs malformed bytes with a part of the expected German error text. ADD_FAILURE marks
// a case that throws nothing, and the catch checks that the message contains that text.
TEST(ComponentStream, RefusesWhatItCannotFollow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TPF", "Ung\xFCltiges Stream-Format"},
        {"TPF1\x01" "C\x01N\0\0", "Ung\xFCltiges Stream-Format"},
        {std::string("TPF0\x01" "C\x01N\x01X\x16", 11), "unbekannter Werttyp 22"},
        {std::string("TPF0\x01" "C\x01N\x01X\x0E\x06", 12), "Listenanfang erwartet"},
        {std::string("TPF0\xF2\x06", 6), "Ganzzahl erwartet"},
        {std::string("TPF0\x01" "C\x01N\x01X\x0C\xFF\xFF\xFF\xFF", 14), "Stream-Lesefehler"},
        {std::string("TPF0\x01" "C\x01N\x01X\x12\xFF\xFF\xFF\x7F", 14), "Stream-Lesefehler"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            ReadComponentStream(bytes);
            ADD_FAILURE() << "no error for " << message;
        } catch (const EComponentStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// 100000 nested list openings, and 100000 nested child objects, must both be refused. The shallow
// stream repeats the same opening 60 times and closes it again, and must read without error.
TEST(ComponentStream, DeepNestingIsRefusedWithoutRecursingWithoutLimit) {
    std::string deepList = "TPF0\x01" "C\x01N\x01X" + std::string(100000, '\x01');
    EXPECT_THROW(ReadComponentStream(deepList), EComponentStreamError);
    std::string deepChildren = "TPF0";
    for (int i = 0; i < 100000; ++i) deepChildren += std::string("\x01" "C\x01N\0", 5);
    EXPECT_THROW(ReadComponentStream(deepChildren), EComponentStreamError);
    std::string shallow = "TPF0\x01" "C\x01N\x01X" + std::string(60, '\x01') + std::string(60, '\0') + std::string(2, '\0');
    EXPECT_NO_THROW(ReadComponentStream(shallow));
}

// Field names are matched case-insensitively ("summebetrag", "STEUER"). A pick list is taken from
// either "PickList.Strings" or "PickList", a column without one yields an empty list, and an
// unknown field name yields nullptr.
TEST(ColumnsFormat, FindsFieldNamesAndPickListsUnderEitherName) {
    std::string bytes = WriteComponentStream(Layout({
        Column("Bezeichnung1", "", {}),
        Column("summebetrag", "PickList.Strings", {"1", "a", "b", "1.190,00", "x"}),
        Column("Steuer", "PickList", {"7", "19"}),
    }));
    auto columns = ReadColumnItems(bytes);
    const TColumnItem* sum = FindColumnItem(columns, "SummeBetrag");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->PickList, (std::vector<std::string>{"1", "a", "b", "1.190,00", "x"}));
    const TColumnItem* tax = FindColumnItem(columns, "STEUER");
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->PickList, (std::vector<std::string>{"7", "19"}));
    EXPECT_TRUE(FindColumnItem(columns, "Bezeichnung1")->PickList.empty());
    EXPECT_EQ(FindColumnItem(columns, "Einheit"), nullptr);
    // The nested collection of the helper properties is found too, with its own field name.
    EXPECT_NE(FindColumnItem(columns, "Verschachtelt"), nullptr);
}

// Empty entries inside a pick list survive WriteColumnsFormat and ReadColumnItems, and their
// positions are kept. Text that is not a component stream throws.
TEST(ColumnsFormat, WriterOutputReadsBack) {
    std::vector<TColumnItem> columns = {{"TColumn-1", {}}, {"SummeBetrag", {"1", "", "", "1190,00", "", "", "", "", "", "",
                                                                               "", "", "", "", "", "", "1000.00"}}};
    auto back = ReadColumnItems(WriteColumnsFormat(columns));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].FieldName, "SummeBetrag");
    EXPECT_EQ(back[1].PickList, columns[1].PickList);
    EXPECT_THROW(ReadColumnItems("not a stream"), EComponentStreamError);
}

}  // namespace
}  // namespace zr
