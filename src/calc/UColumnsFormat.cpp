/*
 * Reads and writes the host's column layout through the component stream reader and writer.
 * Reading walks the root object, its properties and its children depth-first. Every collection met
 * in any property value yields one TColumnItem per collection item, followed by the items of
 * collections nested in that item's properties. Writing builds a single wrapper object that holds
 * one "Columns" collection with one item per column.
 */
#include "calc/UColumnsFormat.h"

#include "text/UCodePage.h"

namespace zr {
namespace {

// Declared ahead because CollectFromValue and CollectFromProperties call each other.
void CollectFromValue(const TStreamValue& value, std::vector<TColumnItem>& out);

TColumnItem ItemFromProperties(const std::vector<TStreamProperty>& properties) {
    TColumnItem item;
    bool haveName = false, havePickList = false;
    // Only the first text "FieldName" and the first list-valued pick list count, with names
    // compared ignoring case; later matches are ignored.
    for (const auto& p : properties) {
        if (!haveName && SameText(p.Name, "FieldName") && p.Value.IsText()) {
            item.FieldName = p.Value.Text;
            haveName = true;
        } else if (!havePickList && p.Value.Kind == TValueType::vaList &&
                   (SameText(p.Name, "PickList.Strings") || SameText(p.Name, "PickList"))) {
            for (const auto& entry : p.Value.List)
                item.PickList.push_back(entry.IsText() || entry.Kind == TValueType::vaIdent ? entry.Text : std::string());
            havePickList = true;
        }
    }
    return item;
}

void CollectFromProperties(const std::vector<TStreamProperty>& properties, std::vector<TColumnItem>& out) {
    for (const auto& p : properties) CollectFromValue(p.Value, out);
}

void CollectFromValue(const TStreamValue& value, std::vector<TColumnItem>& out) {
    if (value.Kind == TValueType::vaCollection) {
        for (const auto& item : value.Items) {
            // The item comes before any items nested in its properties, so a group precedes its
            // members in the result.
            out.push_back(ItemFromProperties(item.Properties));
            CollectFromProperties(item.Properties, out);  // nested collections (column groups) too
        }
    } else if (value.Kind == TValueType::vaList) {
        // List values are searched too, so a collection held inside a list is found.
        for (const auto& entry : value.List) CollectFromValue(entry, out);
    }
}

void CollectFromObject(const TStreamObject& object, std::vector<TColumnItem>& out) {
    CollectFromProperties(object.Properties, out);
    for (const auto& child : object.Children) CollectFromObject(child, out);
}

TStreamProperty Property(std::string name, TStreamValue value) { return {std::move(name), std::move(value)}; }

TStreamValue Ident(std::string name) {
    TStreamValue v;
    v.Kind = TValueType::vaIdent;
    v.Text = std::move(name);
    return v;
}

TStreamValue Set(std::vector<std::string> names) {
    TStreamValue v;
    v.Kind = TValueType::vaSet;
    v.SetNames = std::move(names);
    return v;
}

TStreamValue Boolean(bool b) {
    TStreamValue v;
    v.Kind = b ? TValueType::vaTrue : TValueType::vaFalse;
    return v;
}

}  // namespace

std::vector<TColumnItem> ReadColumnItems(std::string_view stream) {
    std::vector<TColumnItem> out;
    CollectFromObject(ReadComponentStream(stream), out);
    return out;
}

const TColumnItem* FindColumnItem(const std::vector<TColumnItem>& columns, std::string_view fieldName) {
    for (const auto& c : columns)
        if (SameText(c.FieldName, fieldName)) return &c;
    return nullptr;
}

std::string WriteColumnsFormat(const std::vector<TColumnItem>& columns) {
    TStreamObject wrapper;
    wrapper.ClassName = "TColumnsWrapper";
    wrapper.Name = "ColumnsWrapper";
    TStreamValue collection;
    collection.Kind = TValueType::vaCollection;
    int index = 0;
    for (const auto& column : columns) {
        // Properties are pushed in alphabetical order of their names.
        TCollectionItem item;
        auto& props = item.Properties;
        props.push_back(Property("Alignment", Ident("taLeftJustify")));
        props.push_back(Property("Color", Ident("clWindow")));
        props.push_back(Property("FieldName", TStreamValue::MakeString(column.FieldName)));
        props.push_back(Property("Font.Charset", Ident("DEFAULT_CHARSET")));
        props.push_back(Property("Font.Height", TStreamValue::MakeInteger(-11)));
        props.push_back(Property("Font.Name", TStreamValue::MakeString("Tahoma")));
        // An empty set writes only its terminating zero byte.
        props.push_back(Property("Font.Style", Set({})));
        if (!column.PickList.empty())
            props.push_back(Property("PickList.Strings", TStreamValue::MakeStringList(column.PickList)));
        props.push_back(Property("ReadOnly", Boolean(false)));
        props.push_back(Property("Title.Caption", TStreamValue::MakeString(column.FieldName)));
        props.push_back(Property("Title.Font.Style", Set({"fsBold"})));
        // Widths grow by 8 per column: the first is 64, and the third (index 2) is 80.
        props.push_back(Property("Width", TStreamValue::MakeInteger(64 + 8 * index++)));
        collection.Items.push_back(std::move(item));
    }
    wrapper.Properties.push_back(Property("Columns", std::move(collection)));
    return WriteComponentStream(wrapper);
}

}  // namespace zr
