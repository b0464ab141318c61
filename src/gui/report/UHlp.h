// The help window ("Bitte lesen!"): the help document shipped in the "zr" folder, read-only, beside the
// final-invoice window. Two of its links are commands: "template" opens the report template in the script
// editor, "convertsuper" the layout conversion window; so it lives with those two windows.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QTextBrowser;
class QUrl;

namespace zr {

class THlpFrm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 593;
    static constexpr int kClientHeight = 575;
    static constexpr int kMinWidth = 400;
    // Offset of the window's top-left corner from its owner's.
    static constexpr int kOwnerOffset = 20;

    THlpFrm(std::string dbPath, QWidget* owner);

    // Loads the document; a missing or unreadable file leaves the view empty.
    void LoadDocument(const std::string& file);
    const std::string& DBPath() const { return dbPath_; }

    QTextBrowser* RichViewEdit1 = nullptr;

    // Replaces what the "template" link opens (default: the script editor, OpenScriptEditor, with no error
    // position); for tests and tools. The template files are made sure of before either.
    using TTemplateOpener = std::function<void(QWidget* owner, const std::string& dbPath)>;
    static void SetTemplateOpener(TTemplateOpener opener);

    // What a link target asks for.
    enum class TLinkCommand { None, Template, ConvertSuper };
    static TLinkCommand LinkCommand(const QString& target);

public Q_SLOTS:
    void RichViewEdit1Jump(const QUrl& link);

private:
    std::string dbPath_;
};

// The help document in the program's "zr" folder.
std::string HelpDocumentFile();

// Makes sure the template files exist, opens a new help window over `mainWindow` (20 px right of and below
// its top-left corner, kept on a monitor) and brings it to the front. Throws what ReadTemplate throws.
THlpFrm* ShowHelpWindow(QWidget* mainWindow, const std::string& dbPath);

}  // namespace zr
