/*
 * Gives the script engine a small set of Delphi-style form and control classes, each script object
 * (TControlObject) wrapping one Qt widget. The table kControlKinds holds, for each kind, the
 * script class names, the widget factory, the signal hookup and the text and item accessors.
 * ControlClass turns a row into a script constructor, and the Register functions add the shared
 * properties along TComponent, TControl, TWinControl and TCustomEdit, then the kind-specific ones.
 * Combo and memo items live in a script TStringList and reach the widget lazily; memo text is
 * pulled back after ShowModal. An exception from an event handler is kept in the shared context,
 * closes the modal form and is rethrown from ShowModal.
 */
#include "gui/report/UScriptDialogs.h"

#include "gui/common/UQtText.h"

#include "script/UScriptEngine.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UDateTime.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <exception>
#include <iterator>
#include <memory>

namespace zr {
namespace {

using V = TScriptValue;

// Delphi's values of the enumerations scripts use with these classes.
constexpr int kMrCancel = 2;
// Only these four values move a form in PlaceForm; any other Position leaves the dialog where Qt
// puts it.
constexpr int kPoScreenCenter = 4, kPoDesktopCenter = 5, kPoMainFormCenter = 6, kPoOwnerFormCenter = 7;
// With this BorderStyle the form's size is fixed when it is shown.
constexpr int kBsDialog = 3;
// Only this Style makes a combo box list-only; every other value leaves it editable.
constexpr int kCsDropDownList = 2;
constexpr int kTaRightJustify = 1, kTaCenter = 2;
// Values not listed here, including ssNone (0), leave scroll bars as needed.
constexpr int kSsHorizontal = 1, kSsVertical = 2, kSsBoth = 3;
constexpr int kBvNone = 0, kBvLowered = 1;
// The ordinals that the Style array of a TFont carries, in both directions.
constexpr int kFsBold = 0, kFsItalic = 1, kFsUnderline = 2, kFsStrikeOut = 3;
// TFlatbutton's colour (a TColor, blue-green-red) and font.
constexpr int kFlatButtonColor = 7987711;
// Format given to FormatFloat both for the float edit's starting text and for its Value setter.
constexpr const char* kFloatEditFormat = ",0.00";

// Dynamic property on each widget holding the address of its TControlObject, which Of reads back
// to find the object without a separate table.
const char* const kControlProperty = "zrScriptControl";

// Short conversions between the program's Windows-1252 strings and QString, used throughout the
// property code.
QString Q(const std::string& cp1252) { return ToQString(cp1252); }
std::string S(const QString& text) { return FromQString(text); }

// A TColor: 0x00BBGGRR; system colours (high byte set) leave the widget's own colour.
bool ToQColor(int64_t color, QColor& out) {
    // Negative values, such as the system colour clBtnFace at -16777201, and anything above
    // 0xFFFFFF return false. Example: clRed, 0x0000FF, gives red 255, green 0, blue 0.
    if (color < 0 || color > 0xFFFFFF) return false;
    out = QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                 static_cast<int>((color >> 16) & 0xFF));
    return true;
}
// The inverse of ToQColor; the alpha channel is dropped.
int64_t FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The order must match the rows of kControlKinds, because Describe indexes the table by this
// value; the static_assert checks it.
enum class TKind { Form, Label, Edit, Button, CheckBox, ComboBox, Memo, Panel, FlatButton, DateEdit, FloatEdit };

// One context per RegisterDialogClasses call. It is held by shared_ptr in every constructor and
// every control, so it lives as long as any of them.
struct TDialogContext {
    TScriptEngine* engine = nullptr;
    // Guarded pointer: it becomes null when the owner widget is destroyed, so new forms then have
    // no parent and PlaceForm skips owner centring.
    QPointer<QWidget> owner;
    TScriptClass* stringList = nullptr;
    TScriptClass* font = nullptr;
    // Only the first error is kept; Fire calls no more handlers while one is pending.
    std::exception_ptr pending;  // an error of an event handler, raised again from ShowModal
};
using TContextPtr = std::shared_ptr<TDialogContext>;

class TControlObject : public TScriptObject {
public:
    TControlObject(TContextPtr context, TKind kind, QWidget* widget)
        : context(std::move(context)), kind(kind), widget(widget) {
        // The widget carries the object's address, which lets signal handlers and parent walks get
        // from a widget back to its script object.
        widget->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    }
    // The property is cleared first, so Of no longer finds this object while the widget may still
    // be alive.
    ~TControlObject() override {
        if (!widget) return;
        widget->setProperty(kControlProperty, QVariant());
        // Controls on a form belong to the form; forms and loose controls go with their object.
        if (kind == TKind::Form || !widget->parentWidget()) delete widget.data();
    }

    // A null widget, or one with no property, gives null.
    static TControlObject* Of(QWidget* widget) {
        const QVariant v = widget ? widget->property(kControlProperty) : QVariant();
        return v.isValid() ? reinterpret_cast<TControlObject*>(v.value<quintptr>()) : nullptr;
    }
    // An unchecked cast; every script object passed here comes from the classes registered in this
    // file.
    static TControlObject& Of(TScriptObject& self) { return static_cast<TControlObject&>(self); }
    // Throws a script Exception once the widget is gone. The cast is unchecked, so W must match
    // the widget that the kind's create function made.
    template <class W>
    W* As() const {
        if (!widget) ThrowRuntime("Exception", "Das Steuerelement wurde bereits freigegeben");
        return static_cast<W*>(widget.data());
    }

    // The form this control sits on (itself for a form), or null.
    TControlObject* Form() {
        // Walks from the widget itself up through its parents, so a form finds itself and a
        // control on a panel finds the form the panel sits on.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (TControlObject* c = Of(w); c && c->kind == TKind::Form) return c;
        }
        return nullptr;
    }

    TContextPtr context;
    TKind kind;
    QPointer<QWidget> widget;
    // Names of script procedures, called by name through the engine when the widget's signal
    // fires.
    std::string onClick, onChange;
    int64_t tag = 0;
    int64_t modalResult = 0;
    int64_t position = 0;
    // 2 is bsSizeable in the constant table below; only bsDialog changes anything in PlaceForm.
    int64_t borderStyle = 2;
    // This is outside ToQColor's range, so no colour is applied until the script sets one.
    int64_t color = -16777201;  // clBtnFace
    bool visible = true;
    bool placed = false;          // Left or Top set by the script
    bool autoSize = true;
    bool cancel = false;          // TButton.Cancel: Escape clicks it
    int64_t scrollBars = 0;
    TScriptObjectPtr items;       // TComboBox.Items, TMemo.Lines: a TStringList
    // Lets PushItems skip rebuilding the widget when the script's list text has not changed since
    // the last push.
    std::string syncedItems;      // the item text last given to the widget

protected:
    // Unlike the destructor, this deletes the widget whatever its kind or parent, and drops the
    // item list.
    void OnFree() override {
        items = TScriptObjectPtr();
        if (widget) delete widget.data();
    }
};

// Has no state of its own: each TFont property reads or changes the font of the widget it points
// to, and the guarded pointer turns null when that widget is deleted.
class TFontObject : public TScriptObject {
public:
    explicit TFontObject(QWidget* widget) : widget(widget) {}
    QPointer<QWidget> widget;
};

// --- Items and lines ---

std::string ItemsText(TControlObject& c) {
    // Goes through the TStringList class's own Text property; a control without items gives an
    // empty string.
    if (!c.items) return std::string();
    return c.context->stringList->FindProperty("Text")->getter(*c.items).ToStr();
}
// Dereferences c.items without a check. It is reached only for memos, whose constructor always
// creates the list.
void SetItemsText(TControlObject& c, const std::string& text) {
    c.context->stringList->FindProperty("Text")->setter(*c.items, V::Str(text));
}
// The row of a kind in the table of control kinds below.
struct TControlKind;
const TControlKind& Describe(TKind kind);

// The script's item list into the widget (only when it changed).
void PushItems(TControlObject& c);
// What the user typed in a memo back into its lines.
void PullLines(TControlObject& c) {
    // Only memos are pulled back; the user cannot edit combo items into the list.
    if (c.kind != TKind::Memo || !c.items || !c.widget) return;
    SetItemsText(c, S(c.As<QPlainTextEdit>()->toPlainText()));
    // Read back from the list rather than taken from the widget, so it equals what PushItems
    // compares against and no rebuild follows.
    c.syncedItems = ItemsText(c);
}
// The root and all its descendants, at any depth, that carry a script object; widgets without one
// are passed over.
void ForEachControl(QWidget* root, const std::function<void(TControlObject&)>& action) {
    if (TControlObject* c = TControlObject::Of(root)) action(*c);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (TControlObject* c = TControlObject::Of(child)) action(*c);
    }
}

// --- Events ---

void Fire(TControlObject& c, const std::string& handler) {
    TDialogContext& context = *c.context;
    // After a handler has failed, later events call nothing until ShowModal has rethrown the
    // error.
    if (handler.empty() || context.pending) return;
    try {
        // The control is passed as the handler's one argument, its Sender.
        context.engine->Call(handler, {V::Object(&c)});
    } catch (...) {
        // Qt's event loop must not see the exception: keep it, close the form, raise it from ShowModal.
        context.pending = std::current_exception();
        // Closes whichever modal dialog is active, so the exec in ShowModal returns and can
        // rethrow the error.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    }
}

void FinishModal(TControlObject* form) {
    if (!form || !form->widget || form->modalResult == 0) return;
    auto* dialog = form->As<QDialog>();
    if (dialog->isVisible()) dialog->done(static_cast<int>(form->modalResult));
}

// The button's ModalResult is copied to the form before the handler, so the handler can read or
// change it; the form closes only after the handler has run.
void ButtonClicked(TControlObject& button) {
    TControlObject* form = button.Form();
    if (form && button.modalResult != 0) form->modalResult = button.modalResult;
    Fire(button, button.onClick);
    FinishModal(form);
}

// --- Kinds of control ---

// Where the kinds of control differ: one row per kind, in the order of TKind.
struct TControlKind {
    TKind kind;
    const char* className;   // the script class
    const char* parentName;  // and its parent
    QWidget* (*create)(const TDialogContext& context);
    // Hands the widget's user signal to the script's event; null for controls without one. `self` is
    // to be captured: the connection keeps the object alive as long as its widget, so a handler's
    // Sender does not dangle.
    void (*connect)(const TScriptPtr<TControlObject>& self);
    // Also backs the Caption and Text properties; for a memo it is the line list's text, not the
    // widget's.
    std::string (*text)(TControlObject& c);  // the caption or text the control shows
    void (*setText)(TControlObject& c, const std::string& text);
    // Shows the item list (TComboBox.Items, TMemo.Lines); null for controls without one.
    void (*showItems)(TControlObject& c, const std::string& text);
    // True for edits, memos, combo boxes and the date and float edits.
    bool field;  // an entry field: Color fills the field, not the background
};

// Not auto-default, so a button does not become the dialog's default merely by taking focus; only
// the Default property makes one.
QPushButton* NewPushButton() {
    auto* button = new QPushButton();
    button->setAutoDefault(false);
    return button;
}

std::string LabelText(TControlObject& c) { return S(c.As<QLabel>()->text()); }
std::string ButtonText(TControlObject& c) { return S(c.As<QAbstractButton>()->text()); }
void SetButtonText(TControlObject& c, const std::string& text) { c.As<QAbstractButton>()->setText(Q(text)); }
std::string LineText(TControlObject& c) { return S(c.As<QLineEdit>()->text()); }
void SetLineText(TControlObject& c, const std::string& text) { c.As<QLineEdit>()->setText(Q(text)); }

void ConnectClicked(const TScriptPtr<TControlObject>& self) {
    // self is captured by value, which keeps the script object alive as long as the connection,
    // that is, as long as the widget.
    QObject::connect(self->As<QPushButton>(), &QPushButton::clicked, [self] { ButtonClicked(*self); });
}
void ConnectTextEdited(const TScriptPtr<TControlObject>& self) {
    QObject::connect(self->As<QLineEdit>(), &QLineEdit::textEdited, [self] { Fire(*self, self->onChange); });
}

constexpr TControlKind kControlKinds[] = {
    {TKind::Form, "TForm", "TWinControl",
     [](const TDialogContext& context) -> QWidget* {
         auto* dialog = new QDialog(context.owner);
         // A starting size until the script sets Width, Height, ClientWidth or ClientHeight.
         dialog->resize(320, 240);
         return dialog;
     },
     nullptr, [](TControlObject& c) { return S(c.As<QWidget>()->windowTitle()); },
     [](TControlObject& c, const std::string& text) { c.As<QWidget>()->setWindowTitle(Q(text)); }, nullptr, false},
    {TKind::Label, "TLabel", "TControl", [](const TDialogContext&) -> QWidget* { return new QLabel(); }, nullptr,
     LabelText,
     [](TControlObject& c, const std::string& text) {
         c.As<QLabel>()->setText(Q(text));
         // AutoSize is read only here, so changing it takes effect at the next caption change.
         if (c.autoSize) c.As<QLabel>()->adjustSize();
     },
     nullptr, false},
    {TKind::Edit, "TEdit", "TCustomEdit", [](const TDialogContext&) -> QWidget* { return new QLineEdit(); },
     ConnectTextEdited, LineText, SetLineText, nullptr, true},
    {TKind::Button, "TButton", "TWinControl", [](const TDialogContext&) -> QWidget* { return NewPushButton(); },
     ConnectClicked, ButtonText, SetButtonText, nullptr, false},
    {TKind::CheckBox, "TCheckBox", "TWinControl", [](const TDialogContext&) -> QWidget* { return new QCheckBox(); },
     [](const TScriptPtr<TControlObject>& self) {
         QObject::connect(self->As<QCheckBox>(), &QCheckBox::clicked, [self] { Fire(*self, self->onClick); });
     },
     ButtonText, SetButtonText, nullptr, false},
    {TKind::ComboBox, "TComboBox", "TWinControl",
     [](const TDialogContext&) -> QWidget* {
         auto* combo = new QComboBox();
         combo->setEditable(true);  // csDropDown
         return combo;
     },
     [](const TScriptPtr<TControlObject>& self) {
         QObject::connect(self->As<QComboBox>(), QOverload<int>::of(&QComboBox::activated),
                          [self] { Fire(*self, self->onChange); });
     },
     [](TControlObject& c) {
         // Items are pushed first, so the text reflects the script's latest list.
         PushItems(c);
         return S(c.As<QComboBox>()->currentText());
     },
     [](TControlObject& c, const std::string& text) {
         PushItems(c);
         auto* combo = c.As<QComboBox>();
         // An editable combo takes any text. A list-only one selects the matching item, or none
         // when findText returns -1.
         if (combo->isEditable()) {
             combo->setEditText(Q(text));
         } else {
             combo->setCurrentIndex(combo->findText(Q(text)));
         }
     },
     [](TControlObject& c, const std::string& text) {
         auto* combo = c.As<QComboBox>();
         // Blocked so that clearing and refilling emits no signals.
         const QSignalBlocker block(combo);
         const int index = combo->currentIndex();
         const QString edit = combo->currentText();
         combo->clear();
         for (const std::string& line : SplitLines(text)) combo->addItem(Q(line));
         // The old index is kept only while it still fits: index 3 with a new list of 2 items
         // gives -1, and an editable combo then gets back the text it showed.
         combo->setCurrentIndex(index < combo->count() ? index : -1);
         if (combo->isEditable() && combo->currentIndex() < 0) combo->setEditText(edit);
     },
     true},
    {TKind::Memo, "TMemo", "TCustomEdit", [](const TDialogContext&) -> QWidget* { return new QPlainTextEdit(); },
     [](const TScriptPtr<TControlObject>& self) {
         QObject::connect(self->As<QPlainTextEdit>(), &QPlainTextEdit::textChanged, [self] {
             // Only while visible, so setPlainText during PushItems before the form is shown fires
             // no OnChange.
             if (self->widget && self->widget->isVisible()) Fire(*self, self->onChange);
         });
     },
     ItemsText,
     [](TControlObject& c, const std::string& text) {
         // The text goes into the list first and is then pushed, so list and widget agree and
         // syncedItems is updated.
         SetItemsText(c, text);
         PushItems(c);
     },
     [](TControlObject& c, const std::string& text) {
         std::string plain = text;
         // One trailing CRLF from the list's Text is dropped, so the memo shows no extra empty
         // line: "a\r\nb\r\n" becomes "a\r\nb".
         if (plain.size() >= 2 && plain.compare(plain.size() - 2, 2, "\r\n") == 0) plain.resize(plain.size() - 2);
         c.As<QPlainTextEdit>()->setPlainText(Q(plain));
     },
     true},
    {TKind::Panel, "TPanel", "TWinControl",
     [](const TDialogContext&) -> QWidget* {
         // A framed label stands in for the panel, so its caption can be shown centred.
         auto* panel = new QLabel();
         panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
         panel->setAlignment(Qt::AlignCenter);
         return panel;
     },
     nullptr, LabelText, [](TControlObject& c, const std::string& text) { c.As<QLabel>()->setText(Q(text)); },
     nullptr, false},
    // The three extra classes of the dialogs users have written.
    {TKind::FlatButton, "TFlatbutton", "TWinControl",
     [](const TDialogContext&) -> QWidget* {
         QPushButton* button = NewPushButton();
         button->setFlat(true);
         QColor color;
         ToQColor(kFlatButtonColor, color);
         // name() gives the colour as #rrggbb for the style sheet; the style sheet, not the
         // palette, sets this button's background.
         button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: none; }").arg(color.name()));
         button->setFont(QFont(QStringLiteral("Tahoma"), 9));
         return button;
     },
     ConnectClicked, ButtonText, SetButtonText, nullptr, false},
    {TKind::DateEdit, "TDCDateEdit", "TCustomEdit",
     [](const TDialogContext&) -> QWidget* {
         // Starts at today's date until the script sets Date or Text.
         auto* edit = new QDateEdit(QDate::currentDate());
         edit->setCalendarPopup(true);
         edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
         return edit;
     },
     [](const TScriptPtr<TControlObject>& self) {
         QObject::connect(self->As<QDateEdit>(), &QDateEdit::userDateChanged, [self] { Fire(*self, self->onChange); });
     },
     [](TControlObject& c) { return S(c.As<QDateEdit>()->text()); },
     [](TControlObject& c, const std::string& text) {
         TDateTime date = 0;
         // Text that does not parse as a date leaves the shown date as it was.
         if (TryStrToDate(text, date)) {
             const DateParts d = DecodeDate(date);
             c.As<QDateEdit>()->setDate(QDate(d.year, d.month, d.day));
         }
     },
     nullptr, true},
    {TKind::FloatEdit, "TI_CFloatEdit", "TCustomEdit",
     [](const TDialogContext&) -> QWidget* {
         // Starts by showing zero in the edit's format.
         auto* edit = new QLineEdit(Q(FormatFloat(kFloatEditFormat, 0)));
         edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
         QFont font(QStringLiteral("Tahoma"));
         font.setBold(true);
         edit->setFont(font);
         return edit;
     },
     ConnectTextEdited, LineText, SetLineText, nullptr, true},
};

constexpr bool RowsInKindOrder() {
    // Every row's kind must equal its index, and the table must have one row per TKind value.
    for (size_t i = 0; i < std::size(kControlKinds); ++i) {
        if (static_cast<size_t>(kControlKinds[i].kind) != i) return false;
    }
    return std::size(kControlKinds) == static_cast<size_t>(TKind::FloatEdit) + 1;
}
static_assert(RowsInKindOrder(), "one row per kind of control, in the order of TKind");

const TControlKind& Describe(TKind kind) { return kControlKinds[static_cast<size_t>(kind)]; }

void PushItems(TControlObject& c) {
    if (!c.items || !c.widget) return;
    const std::string text = ItemsText(c);
    // Unchanged text means no rebuild, so a combo box keeps its selection and typed text between
    // reads.
    if (text == c.syncedItems) return;
    c.syncedItems = text;
    if (auto show = Describe(c.kind).showItems) show(c, text);
}

void ApplyColor(TControlObject& c) {
    QColor color;
    // System colours (negative values) leave the widget's palette as it is.
    if (!c.widget || !ToQColor(c.color, color)) return;
    QPalette palette = c.widget->palette();
    // Entry fields get the colour in their entry area (Base); other controls get it in their
    // background (Window). Example: an edit with clYellow, 0x00FFFF, gets a Base of red 255, green
    // 255, blue 0.
    palette.setColor(Describe(c.kind).field ? QPalette::Base : QPalette::Window, color);
    c.widget->setPalette(palette);
    // Without this, a child widget would not paint its Window colour.
    c.widget->setAutoFillBackground(true);
}

void PlaceForm(TControlObject& form) {
    auto* dialog = form.As<QDialog>();
    QRect frame = dialog->frameGeometry();
    if (form.position == kPoScreenCenter || form.position == kPoDesktopCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centred on the primary screen's available area, whatever screen the owner is on.
            frame.moveCenter(screen->availableGeometry().center());
            dialog->move(frame.topLeft());
        }
    } else if ((form.position == kPoMainFormCenter || form.position == kPoOwnerFormCenter) && form.context->owner) {
        frame.moveCenter(form.context->owner->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
    // The size is fixed at whatever it is when the form is shown, so later Width or ClientWidth
    // calls have no visible effect.
    if (form.borderStyle == kBsDialog) dialog->setFixedSize(dialog->size());
}

V ShowModal(TControlObject& form) {
    auto* dialog = form.As<QDialog>();
    // Every pending item list is pushed before placing and showing, so the user sees the script's
    // current lists.
    ForEachControl(dialog, [](TControlObject& c) { PushItems(c); });
    PlaceForm(form);
    // Escape clicks the Cancel button, as the button's OnClick may have more to do than closing.
    std::vector<std::unique_ptr<QShortcut>> shortcuts;
    ForEachControl(dialog, [&](TControlObject& c) {
        // Only controls of kind TButton get the shortcut; a TFlatbutton's Cancel is never
        // registered.
        if (!c.cancel || c.kind != TKind::Button) return;
        auto shortcut = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), dialog);
        QObject::connect(shortcut.get(), &QShortcut::activated, c.As<QPushButton>(), &QPushButton::click);
        shortcuts.push_back(std::move(shortcut));
    });
    // Reset first, so a ModalResult left from an earlier showing does not carry over.
    form.modalResult = 0;
    const int result = dialog->exec();
    // The shortcuts are deleted right after exec returns, so Escape no longer clicks the button
    // once the form is closed.
    shortcuts.clear();
    // Memo text is pulled back even when an error is about to be rethrown.
    ForEachControl(dialog, [](TControlObject& c) { PullLines(c); });
    if (form.context->pending) {
        std::exception_ptr pending = form.context->pending;
        // Cleared before rethrowing, so the next ShowModal starts without an error.
        form.context->pending = nullptr;
        std::rethrow_exception(pending);
    }
    // A plain reject with no ModalResult set maps to kMrCancel (2); done(n) returns n. Example: a
    // button with ModalResult 1 gives 1, and the close box with nothing set gives 2.
    form.modalResult = result == QDialog::Rejected && form.modalResult == 0 ? kMrCancel : result;
    return V::Int(form.modalResult);
}

// --- Registration ---

using Getter = std::function<V(TControlObject&)>;
using Setter = std::function<void(TControlObject&, const V&)>;

void Property(TScriptClass& cls, const char* name, const char* type, Getter get, Setter set = nullptr) {
    TScriptSetter setter;
    // With no set function, an empty setter is passed to AddProperty.
    if (set) setter = [set](TScriptObject& self, const V& value) { set(TControlObject::Of(self), value); };
    cls.AddProperty(name, type, [get](TScriptObject& self) { return get(TControlObject::Of(self)); }, setter);
}

void Method(TScriptClass& cls, const char* declaration, std::function<V(TControlObject&, TScriptArgs&)> call) {
    cls.AddMethod(declaration, [call](TScriptObject& self, TScriptArgs& args) {
        return call(TControlObject::Of(self), args);
    });
}

// Registers the script class of a kind of control with its constructor.
TScriptClass& ControlClass(TScriptEngine& engine, const TContextPtr& context, TKind kind) {
    const TControlKind& row = Describe(kind);
    TScriptClass& cls = engine.RegisterClass(row.className, row.parentName);
    // AOwner is not read: a form's parent is always the context's owner, and other controls start
    // without a parent. row refers into the static table, which outlives every constructor.
    cls.SetConstructor("constructor Create(AOwner: TComponent)", [context, &row](TScriptArgs&) -> TScriptObjectPtr {
        // Held from the start: the connection takes and may drop references of its own.
        TScriptPtr<TControlObject> object(new TControlObject(context, row.kind, row.create(*context)));
        if (row.showItems) {
            TScriptArgs none;
            // The list is made through TStringList's own constructor callback and then given its
            // class, so scripts use it as an ordinary TStringList.
            object->items = (*context->stringList->ConstructorCallback())(none);
            object->items->SetScriptClass(context->stringList);
        }
        // Called with the held pointer, so the lambdas capture a counted reference.
        if (row.connect) row.connect(object);
        return TScriptObjectPtr(object);
    });
    return cls;
}

void RegisterConstants(TScriptEngine& engine) {
    // The numeric values match the k-constants at the top, which the code compares against.
    const std::pair<const char*, int64_t> constants[] = {
        {"poDesigned", 0}, {"poDefault", 1}, {"poDefaultPosOnly", 2}, {"poDefaultSizeOnly", 3},
        {"poScreenCenter", 4}, {"poDesktopCenter", 5}, {"poMainFormCenter", 6}, {"poOwnerFormCenter", 7},
        {"bsNone", 0}, {"bsSingle", 1}, {"bsSizeable", 2}, {"bsDialog", 3}, {"bsToolWindow", 4}, {"bsSizeToolWin", 5},
        {"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2},
        {"csDropDown", 0}, {"csSimple", 1}, {"csDropDownList", 2},
        {"ssNone", 0}, {"ssHorizontal", 1}, {"ssVertical", 2}, {"ssBoth", 3},
        {"bvNone", 0}, {"bvLowered", 1}, {"bvRaised", 2}, {"bvSpace", 3},
        {"fsBold", 0}, {"fsItalic", 1}, {"fsUnderline", 2}, {"fsStrikeOut", 3},
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clBtnFace", -16777201}, {"clWindow", -16777211}, {"clWindowText", -16777208},
    };
    for (const auto& [name, value] : constants) engine.RegisterConstant(name, V::Int(value));
}

void RegisterFont(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& font = engine.RegisterClass("TFont", "TPersistent");
    // Kept in the context so that the Font getter can give each new TFontObject its class.
    context->font = &font;
    auto widgetOf = [](TScriptObject& self) -> QWidget* {
        QWidget* w = static_cast<TFontObject&>(self).widget;
        if (!w) ThrowRuntime("Exception", "Das Steuerelement wurde bereits freigegeben");
        return w;
    };
    // Reads, edits and writes back the whole font, so a change of one attribute keeps the others.
    auto change = [widgetOf](TScriptObject& self, const std::function<void(QFont&)>& edit) {
        QWidget* w = widgetOf(self);
        QFont f = w->font();
        edit(f);
        w->setFont(f);
    };
    font.AddProperty("Name", "string", [widgetOf](TScriptObject& s) { return V::Str(S(widgetOf(s)->font().family())); },
                     [change](TScriptObject& s, const V& v) { change(s, [&](QFont& f) { f.setFamily(Q(v.ToStr())); }); });
    font.AddProperty("Size", "Integer", [widgetOf](TScriptObject& s) { return V::Int(widgetOf(s)->font().pointSize()); },
                     [change](TScriptObject& s, const V& v) {
                         // Clamped: 0 gives 1, and 1000 gives 400.
                         change(s, [&](QFont& f) { f.setPointSize(static_cast<int>(std::clamp<int64_t>(v.ToInt(), 1, 400))); });
                     });
    font.AddProperty("Color", "Integer",
                     [widgetOf](TScriptObject& s) { return V::Int(FromQColor(widgetOf(s)->palette().color(QPalette::WindowText))); },
                     [widgetOf](TScriptObject& s, const V& v) {
                         QColor color;
                         if (!ToQColor(v.ToInt(), color)) return;
                         QWidget* w = widgetOf(s);
                         QPalette p = w->palette();
                         p.setColor(QPalette::WindowText, color);
                         // Text and ButtonText are set too, so labels, edits and buttons all show
                         // the colour. The getter reads back only WindowText, and values outside
                         // ToQColor's range are ignored.
                         p.setColor(QPalette::Text, color);
                         p.setColor(QPalette::ButtonText, color);
                         w->setPalette(p);
                     });
    // Style is a set ([fsBold, fsItalic]); the script hands it over as an array of the members.
    font.AddProperty("Style", "Variant",
                     [widgetOf](TScriptObject& s) {
                         const QFont f = widgetOf(s)->font();
                         std::vector<V> members;
                         if (f.bold()) members.push_back(V::Int(kFsBold));
                         if (f.italic()) members.push_back(V::Int(kFsItalic));
                         if (f.underline()) members.push_back(V::Int(kFsUnderline));
                         if (f.strikeOut()) members.push_back(V::Int(kFsStrikeOut));
                         return V::Array(0, std::move(members));
                     },
                     [change](TScriptObject& s, const V& v) {
                         change(s, [&](QFont& f) {
                             // All four styles are cleared first, so a non-array value leaves
                             // none. Unknown ordinals are skipped: [fsBold, fsUnderline], that is
                             // [0, 2], gives bold and underlined.
                             f.setBold(false), f.setItalic(false), f.setUnderline(false), f.setStrikeOut(false);
                             if (!v.IsArr()) return;
                             for (const V& member : v.Items()) {
                                 switch (member.ToInt()) {
                                 case kFsBold: f.setBold(true); break;
                                 case kFsItalic: f.setItalic(true); break;
                                 case kFsUnderline: f.setUnderline(true); break;
                                 case kFsStrikeOut: f.setStrikeOut(true); break;
                                 default: break;
                                 }
                             }
                         });
                     });
}

// TComponent: the name and tag every control has.
void RegisterComponent(TScriptEngine& engine) {
    TScriptClass& component = engine.RegisterClass("TComponent", "TPersistent");
    Property(component, "Name", "string", [](TControlObject& c) { return V::Str(S(c.As<QWidget>()->objectName())); },
             [](TControlObject& c, const V& v) { c.As<QWidget>()->setObjectName(Q(v.ToStr())); });
    Property(component, "Tag", "Integer", [](TControlObject& c) { return V::Int(c.tag); },
             [](TControlObject& c, const V& v) { c.tag = v.ToInt(); });
}

// TControl: place, size, texts, visibility, colour, font and the event handlers' names.
TScriptClass& RegisterControl(TScriptEngine& engine) {
    TScriptClass& control = engine.RegisterClass("TControl", "TComponent");
    auto geometry = [&control](const char* name, int which) {
        Property(control, name, "Integer",
                 [which](TControlObject& c) {
                     const QRect r = c.As<QWidget>()->geometry();
                     // which selects the value: 0 Left, 1 Top, 2 Width, 3 Height.
                     return V::Int(which == 0 ? r.x() : which == 1 ? r.y() : which == 2 ? r.width() : r.height());
                 },
                 [which](TControlObject& c, const V& v) {
                     QWidget* w = c.As<QWidget>();
                     // Clamped to the 16-bit range, and sizes at least 0: Width := -5 gives 0.
                     const int n = static_cast<int>(std::clamp<int64_t>(v.ToInt(), -32768, 32767));
                     if (which == 0) w->move(n, w->y()), c.placed = true;
                     if (which == 1) w->move(w->x(), n), c.placed = true;
                     if (which == 2) w->resize(std::max(n, 0), w->height());
                     if (which == 3) w->resize(w->width(), std::max(n, 0));
                 });
    };
    geometry("Left", 0);
    geometry("Top", 1);
    geometry("Width", 2);
    geometry("Height", 3);
    // Caption and Text are the same property on every control; the kind's row decides what they
    // read and write.
    for (const char* name : {"Caption", "Text"}) {
        Property(control, name, "string", [](TControlObject& c) { return V::Str(Describe(c.kind).text(c)); },
                 [](TControlObject& c, const V& v) { Describe(c.kind).setText(c, v.ToStr()); });
    }
    Property(control, "Visible", "Boolean", [](TControlObject& c) { return V::Bool(c.visible); },
             [](TControlObject& c, const V& v) {
                 c.visible = v.ToBool();
                 QWidget* w = c.As<QWidget>();
                 // For a form, true does nothing; only false hides it. Show or ShowModal make it
                 // visible.
                 if (c.kind == TKind::Form) {
                     if (!c.visible) w->hide();
                 } else if (w->parentWidget()) {
                     // A control without a parent only records the flag; setting Parent applies
                     // it.
                     w->setVisible(c.visible);
                 }
             });
    Property(control, "Enabled", "Boolean", [](TControlObject& c) { return V::Bool(c.As<QWidget>()->isEnabled()); },
             [](TControlObject& c, const V& v) { c.As<QWidget>()->setEnabled(v.ToBool()); });
    Property(control, "Hint", "string", [](TControlObject& c) { return V::Str(S(c.As<QWidget>()->toolTip())); },
             [](TControlObject& c, const V& v) { c.As<QWidget>()->setToolTip(Q(v.ToStr())); });
    Property(control, "Color", "Integer", [](TControlObject& c) { return V::Int(c.color); },
             [](TControlObject& c, const V& v) { c.color = v.ToInt(); ApplyColor(c); });
    // Each read makes a new TFontObject bound to the widget, and changes go straight to the
    // widget's font.
    Property(control, "Font", "TFont", [](TControlObject& c) {
        auto* font = new TFontObject(c.As<QWidget>());
        font->SetScriptClass(c.context->font);
        return V::Object(font);
    });
    Property(control, "OnClick", "string", [](TControlObject& c) { return V::Str(c.onClick); },
             [](TControlObject& c, const V& v) { c.onClick = v.ToStr(); });
    Property(control, "OnChange", "string", [](TControlObject& c) { return V::Str(c.onChange); },
             [](TControlObject& c, const V& v) { c.onChange = v.ToStr(); });
    return control;
}

// TWinControl, and the control's "Parent", which is one.
void RegisterWinControl(TScriptEngine& engine, TScriptClass& control) {
    TScriptClass& winControl = engine.RegisterClass("TWinControl", "TControl");
    control.AddProperty("Parent", "TWinControl",
                        [](TScriptObject& self) {
                            QWidget* parent = TControlObject::Of(self).As<QWidget>()->parentWidget();
                            TControlObject* p = TControlObject::Of(parent);
                            // A form always reports no parent, even though its dialog has the
                            // owner as parent widget.
                            return V::Object(p && TControlObject::Of(self).kind != TKind::Form ? p : nullptr);
                        },
                        [](TScriptObject& self, const V& value) {
                            TControlObject& c = TControlObject::Of(self);
                            if (c.kind == TKind::Form) return;  // forms stay windows over the program
                            auto* parent = static_cast<TControlObject*>(value.ToObj());
                            QWidget* w = c.As<QWidget>();
                            // The position is put back after reparenting, so Left and Top set
                            // before Parent keep their values inside the new parent.
                            const QPoint at = w->pos();
                            w->setParent(parent ? parent->As<QWidget>() : nullptr);
                            w->move(at);
                            // Changing a widget's parent hides it in Qt, so the recorded
                            // visibility is applied again.
                            if (parent) w->setVisible(c.visible);
                        });
    Method(winControl, "procedure SetFocus", [](TControlObject& c, TScriptArgs&) {
        c.As<QWidget>()->setFocus();
        return V();
    });
}

// TCustomEdit: the read-only state the edits, memos and date edits share.
void RegisterCustomEdit(TScriptEngine& engine) {
    TScriptClass& customEdit = engine.RegisterClass("TCustomEdit", "TWinControl");
    Property(customEdit, "ReadOnly", "Boolean",
             [](TControlObject& c) {
                 // Memo and date edit are checked by kind; every other TCustomEdit kind is a
                 // QLineEdit, namely the edit and the float edit.
                 if (c.kind == TKind::Memo) return V::Bool(c.As<QPlainTextEdit>()->isReadOnly());
                 if (c.kind == TKind::DateEdit) return V::Bool(c.As<QDateEdit>()->isReadOnly());
                 return V::Bool(c.As<QLineEdit>()->isReadOnly());
             },
             [](TControlObject& c, const V& v) {
                 if (c.kind == TKind::Memo) return c.As<QPlainTextEdit>()->setReadOnly(v.ToBool());
                 if (c.kind == TKind::DateEdit) return c.As<QDateEdit>()->setReadOnly(v.ToBool());
                 c.As<QLineEdit>()->setReadOnly(v.ToBool());
             });
}

// TForm: shown modal or not, its modal result and placement.
void RegisterForm(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& form = ControlClass(engine, context, TKind::Form);
    Method(form, "function ShowModal: Integer", [](TControlObject& c, TScriptArgs&) { return ShowModal(c); });
    Method(form, "procedure Show", [](TControlObject& c, TScriptArgs&) {
        // Modeless: no Escape shortcuts are made, and no pending error is rethrown here.
        ForEachControl(c.As<QWidget>(), [](TControlObject& each) { PushItems(each); });
        PlaceForm(c);
        c.As<QWidget>()->show();
        return V();
    });
    Method(form, "procedure Hide", [](TControlObject& c, TScriptArgs&) {
        c.As<QWidget>()->hide();
        return V();
    });
    Method(form, "procedure Close", [](TControlObject& c, TScriptArgs&) {
        auto* dialog = c.As<QDialog>();
        // Acts only on a visible form. It sets ModalResult to 2, so ShowModal returns 2.
        if (dialog->isVisible()) {
            c.modalResult = kMrCancel;
            dialog->done(kMrCancel);
        }
        return V();
    });
    Property(form, "ModalResult", "Integer", [](TControlObject& c) { return V::Int(c.modalResult); },
             [](TControlObject& c, const V& v) {
                 c.modalResult = v.ToInt();
                 // Any nonzero value closes a visible form at once with that result; zero keeps it
                 // open.
                 FinishModal(&c);
             });
    Property(form, "Position", "Integer", [](TControlObject& c) { return V::Int(c.position); },
             [](TControlObject& c, const V& v) { c.position = v.ToInt(); });
    Property(form, "BorderStyle", "Integer", [](TControlObject& c) { return V::Int(c.borderStyle); },
             [](TControlObject& c, const V& v) { c.borderStyle = v.ToInt(); });
    Property(form, "ClientWidth", "Integer", [](TControlObject& c) { return V::Int(c.As<QWidget>()->width()); },
             [](TControlObject& c, const V& v) { c.As<QWidget>()->resize(static_cast<int>(v.ToInt()), c.As<QWidget>()->height()); });
    Property(form, "ClientHeight", "Integer", [](TControlObject& c) { return V::Int(c.As<QWidget>()->height()); },
             [](TControlObject& c, const V& v) { c.As<QWidget>()->resize(c.As<QWidget>()->width(), static_cast<int>(v.ToInt())); });
}

void RegisterLabel(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& label = ControlClass(engine, context, TKind::Label);
    Property(label, "AutoSize", "Boolean", [](TControlObject& c) { return V::Bool(c.autoSize); },
             [](TControlObject& c, const V& v) { c.autoSize = v.ToBool(); });
    Property(label, "WordWrap", "Boolean", [](TControlObject& c) { return V::Bool(c.As<QLabel>()->wordWrap()); },
             [](TControlObject& c, const V& v) { c.As<QLabel>()->setWordWrap(v.ToBool()); });
    Property(label, "Alignment", "Integer",
             [](TControlObject& c) {
                 const Qt::Alignment a = c.As<QLabel>()->alignment();
                 // Right is tested before centre; any other alignment reads as taLeftJustify (0).
                 return V::Int(a & Qt::AlignRight ? kTaRightJustify : a & Qt::AlignHCenter ? kTaCenter : 0);
             },
             [](TControlObject& c, const V& v) {
                 const int64_t a = v.ToInt();
                 // Text is always centred vertically.
                 c.As<QLabel>()->setAlignment((a == kTaRightJustify ? Qt::AlignRight : a == kTaCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                                              Qt::AlignVCenter);
             });
}

void RegisterEdit(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& edit = ControlClass(engine, context, TKind::Edit);
    Property(edit, "MaxLength", "Integer", [](TControlObject& c) { return V::Int(c.As<QLineEdit>()->maxLength()); },
             [](TControlObject& c, const V& v) {
                 const int64_t n = v.ToInt();
                 // Zero or less gives 32767, as does anything above it: 50000 gives 32767.
                 c.As<QLineEdit>()->setMaxLength(n <= 0 ? 32767 : static_cast<int>(std::min<int64_t>(n, 32767)));
             });
    Property(edit, "PasswordChar", "string",
             [](TControlObject& c) { return V::Str(c.As<QLineEdit>()->echoMode() == QLineEdit::Password ? "*" : ""); },
             [](TControlObject& c, const V& v) {
                 const std::string s = v.ToStr();
                 // An empty string or a leading NUL gives normal echo. Any other string gives
                 // password echo, and the character itself is not used; the getter reports "*".
                 c.As<QLineEdit>()->setEchoMode(s.empty() || s[0] == '\0' ? QLineEdit::Normal : QLineEdit::Password);
             });
}

void RegisterButton(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& button = ControlClass(engine, context, TKind::Button);
    // Stored here; ButtonClicked copies it to the form when the button is clicked.
    Property(button, "ModalResult", "Integer", [](TControlObject& c) { return V::Int(c.modalResult); },
             [](TControlObject& c, const V& v) { c.modalResult = v.ToInt(); });
    Property(button, "Default", "Boolean", [](TControlObject& c) { return V::Bool(c.As<QPushButton>()->isDefault()); },
             [](TControlObject& c, const V& v) { c.As<QPushButton>()->setDefault(v.ToBool()); });
    // Read only by ShowModal, which makes the Escape shortcut from it.
    Property(button, "Cancel", "Boolean", [](TControlObject& c) { return V::Bool(c.cancel); },
             [](TControlObject& c, const V& v) { c.cancel = v.ToBool(); });
}

void RegisterCheckBox(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& checkBox = ControlClass(engine, context, TKind::CheckBox);
    Property(checkBox, "Checked", "Boolean", [](TControlObject& c) { return V::Bool(c.As<QCheckBox>()->isChecked()); },
             [](TControlObject& c, const V& v) { c.As<QCheckBox>()->setChecked(v.ToBool()); });
}

void RegisterComboBox(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& comboBox = ControlClass(engine, context, TKind::ComboBox);
    // Read-only: scripts change the shared list in place, and the widget picks up the change at
    // the next push.
    Property(comboBox, "Items", "TStrings", [](TControlObject& c) { return V::Object(c.items.Get()); });
    Property(comboBox, "ItemIndex", "Integer",
             [](TControlObject& c) {
                 PushItems(c);
                 return V::Int(c.As<QComboBox>()->currentIndex());
             },
             [](TControlObject& c, const V& v) {
                 PushItems(c);
                 const int64_t index = v.ToInt();
                 auto* combo = c.As<QComboBox>();
                 // An index outside the list selects nothing (-1).
                 combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
             });
    // csSimple (1) reads back as 0; every value except csDropDownList makes the box editable.
    Property(comboBox, "Style", "Integer",
             [](TControlObject& c) { return V::Int(c.As<QComboBox>()->isEditable() ? 0 : kCsDropDownList); },
             [](TControlObject& c, const V& v) { c.As<QComboBox>()->setEditable(v.ToInt() != kCsDropDownList); });
}

void RegisterMemo(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& memo = ControlClass(engine, context, TKind::Memo);
    Property(memo, "Lines", "TStrings", [](TControlObject& c) { return V::Object(c.items.Get()); });
    Property(memo, "WordWrap", "Boolean",
             [](TControlObject& c) { return V::Bool(c.As<QPlainTextEdit>()->lineWrapMode() != QPlainTextEdit::NoWrap); },
             [](TControlObject& c, const V& v) {
                 c.As<QPlainTextEdit>()->setLineWrapMode(v.ToBool() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
             });
    Property(memo, "ScrollBars", "Integer", [](TControlObject& c) { return V::Int(c.scrollBars); },
             [](TControlObject& c, const V& v) {
                 const int64_t bars = c.scrollBars = v.ToInt();
                 auto* text = c.As<QPlainTextEdit>();
                 // ssNone and any unknown value leave the bar as needed.
                 text->setHorizontalScrollBarPolicy(bars == kSsHorizontal || bars == kSsBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                 text->setVerticalScrollBarPolicy(bars == kSsVertical || bars == kSsBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
             });
}

void RegisterPanel(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& panel = ControlClass(engine, context, TKind::Panel);
    Property(panel, "BevelOuter", "Integer",
             [](TControlObject& c) {
                 const int shadow = c.As<QLabel>()->frameShadow();
                 // A raised frame reads as 2 (bvRaised); anything other than lowered or no frame
                 // counts as raised.
                 return V::Int(c.As<QLabel>()->frameShape() == QFrame::NoFrame ? kBvNone : shadow == QFrame::Sunken ? kBvLowered : 2);
             },
             [](TControlObject& c, const V& v) {
                 const int64_t bevel = v.ToInt();
                 // bvRaised, bvSpace and any unknown value all give a raised panel.
                 c.As<QLabel>()->setFrameStyle(bevel == kBvNone ? QFrame::NoFrame
                                                                : QFrame::Panel | (bevel == kBvLowered ? QFrame::Sunken : QFrame::Raised));
             });
}

void RegisterDateEdit(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& dateEdit = ControlClass(engine, context, TKind::DateEdit);
    Property(dateEdit, "Date", "TDateTime",
             [](TControlObject& c) {
                 const QDate d = c.As<QDateEdit>()->date();
                 TDateTime value = 0;
                 // Left at 0 if the date cannot be encoded.
                 TryEncodeDate(d.year(), d.month(), d.day(), value);
                 return V::Real(value);
             },
             [](TControlObject& c, const V& v) {
                 const DateParts d = DecodeDate(v.ToReal());
                 c.As<QDateEdit>()->setDate(QDate(d.year, d.month, d.day));
             });
}

void RegisterFloatEdit(TScriptEngine& engine, const TContextPtr& context) {
    TScriptClass& floatEdit = ControlClass(engine, context, TKind::FloatEdit);
    // The getter parses the shown text with ParseAmount; the setter writes the formatted value as
    // text.
    Property(floatEdit, "Value", "Double",
             [](TControlObject& c) { return V::Real(ParseAmount(S(c.As<QLineEdit>()->text()))); },
             [](TControlObject& c, const V& v) { c.As<QLineEdit>()->setText(Q(FormatFloat(kFloatEditFormat, v.ToReal()))); });
}

}  // namespace

// Makes one context, then registers the classes from base to derived, each naming its parent class
// by string. TStringList must already be registered, since combo and memo lists are made from it.
// TFlatbutton gets only inherited properties.
void RegisterDialogClasses(TScriptEngine& engine, QWidget* owner) {
    auto context = std::make_shared<TDialogContext>();
    context->engine = &engine;
    context->owner = owner;
    context->stringList = engine.FindClass("TStringList");
    RegisterConstants(engine);
    RegisterFont(engine, context);
    RegisterComponent(engine);
    TScriptClass& control = RegisterControl(engine);
    RegisterWinControl(engine, control);
    RegisterCustomEdit(engine);
    RegisterForm(engine, context);
    RegisterLabel(engine, context);
    RegisterEdit(engine, context);
    RegisterButton(engine, context);
    RegisterCheckBox(engine, context);
    RegisterComboBox(engine, context);
    RegisterMemo(engine, context);
    RegisterPanel(engine, context);
    // The three extra classes of the dialogs users have written.
    ControlClass(engine, context, TKind::FlatButton);
    RegisterDateEdit(engine, context);
    RegisterFloatEdit(engine, context);
}

}  // namespace zr
