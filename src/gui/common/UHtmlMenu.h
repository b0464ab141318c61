// A popup menu whose entries are mini-HTML ("Zeile <b>entfernen"); keyboard and mouse as in any QMenu.
#pragma once

#include <QMenu>
#include <QStyleOption>

#include <string_view>

namespace zr {

class TImageList;

// The entries keep their plain text as text(), so keyboard search, mnemonics and screen readers work as in
// any menu; only the drawing of the text is the mini-HTML's. Highlight, check marks, pictures, shortcuts and
// submenus are the style's own.
class THtmlMenu : public QMenu {
    Q_OBJECT
public:
    explicit THtmlMenu(QWidget* parent = nullptr);

    // The picture, when given, is taken from the list now (the list need not outlive the menu).
    QAction* AddHtmlAction(std::string_view cp1252MiniHtml, const TImageList* images = nullptr, int imageIndex = -1);

    // The mini-HTML of an entry made by AddHtmlAction; empty for other entries.
    static std::string HtmlOf(const QAction* action);

    // The entry whose style option is being prepared (QMenu sizes an entry right after preparing it).
    const QAction* PreparedAction(const QStyleOption* option) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    mutable const QAction* preparedAction_ = nullptr;
    mutable const QStyleOption* preparedOption_ = nullptr;
};

}  // namespace zr
