// The database classes of report templates: TDataSet, TField, TFields, TFieldDefs, TDataSource and the
// in-memory TMemDataSet a template creates, all over the program's own in-memory table. A template gathers,
// sorts and sums the listing's positions in them before it prints them.
//
//   ds := TMemDataSet.Create(nil);
//   ds.FieldDefs.Add('Tax', ftFloat);
//   ds.CreateDataSet;
//   ds.Append; ds.FieldByName('Tax').AsFloat := 19; ds.Post;
//   ds.IndexFieldNames := 'Tax';
//
// The table's failures reach the script as EDatabaseError with the table's own message ("Das Feld 'x' wurde
// nicht gefunden", "Datenmenge weder im Editier- noch im Einfügemodus"), at the statement that failed.
#pragma once

namespace zr {

class TScriptEngine;

// Registers the classes and their constants (the field types ftString ... ftLargeint, loCaseInsensitive
// and loPartialKey) in `engine`.
void RegisterDBClasses(TScriptEngine& engine);

}  // namespace zr
