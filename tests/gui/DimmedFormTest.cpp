/*
 * Tests the dimming layer shown over the main window while a modal dialog runs. ShowModalDimmed
 * puts one TDimmedForm child over the owner and fades its opacity in steps that LastDimmingSteps
 * reports. It runs the dialog, returns the dialog's result and removes the layer afterwards.
 * Hidden, minimised, small, frameless and tool windows, and remote sessions, get no layer, but the
 * dialog still runs. The fixture clears session variables so that the local checks do not depend
 * on the machine running them.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "gui/common/UMainWindow.h"
#include "gui/dialogs/UDimmedForm.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr {
namespace {

// What was dimmed while the dialog was open.
struct Seen {
    bool opened = false;
    int layers = 0;
    QWidget* layerOwner = nullptr;
    QRect layerRect;
    QColor ownerCentre;  // the owner's pixel in the middle, as the user sees it
    // Stays -1 when no layer was found.
    int opacity = -1;
    bool layerVisible = false;
};

std::vector<TDimmedForm*> Layers(QWidget* owner) {
    std::vector<TDimmedForm*> layers;
    // findChildren searches the owner's whole child tree.
    for (TDimmedForm* layer : owner->findChildren<TDimmedForm*>()) layers.push_back(layer);
    return layers;
}

class DimmedFormTest : public ::testing::Test {
protected:
    // The white background gives the centre pixel a known colour to compare the dimmed one
    // against. SetMainWindow makes this window the one the dimming code uses as owner.
    void SetUp() override {
        test::EnsureWidgetsApplication();
        owner = std::make_unique<QMainWindow>();
        owner->setGeometry(100, 100, 500, 400);
        Whiten(*owner);
        SetMainWindow(owner.get());
    }
    static void Whiten(QWidget& window) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
    }
    // Clears the main window before the fixture's members, the owner among them, are destroyed.
    void TearDown() override { SetMainWindow(nullptr); }

    // Opens a dialog with ShowModalDimmed and closes it with `accept`; records what was dimmed meanwhile.
    int Run(Seen& seen, bool accept = false) {
        QDialog dialog(owner.get());
        dialog.resize(200, 100);
        QWidget* window = owner.get();
        // The callback runs while the dialog is open, so the layer and the picture show the dimmed
        // state. Closing the dialog from there lets ShowModalDimmed return.
        test::WhenModalOpens<QDialog>([&seen, accept, window](QDialog& open) {
            seen.opened = true;
            const std::vector<TDimmedForm*> layers = Layers(window);
            // grab renders the child widgets too, so the layer shows in the picture.
            const QImage picture = window->grab().toImage();
            seen.ownerCentre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            seen.layers = static_cast<int>(layers.size());
            if (!layers.empty()) {
                seen.layerOwner = layers.front()->parentWidget();
                seen.layerRect = layers.front()->geometry();
                seen.opacity = layers.front()->Opacity();
                seen.layerVisible = layers.front()->isVisible();
            }
            if (accept)
                open.accept();
            else
                open.reject();
        });
        return ShowModalDimmed(&dialog);
    }

    // Every session marker unset: the machine running the tests may itself be reached over SSH.
    std::vector<std::unique_ptr<test::ScopedEnv>> local = [] {
        // A member initialiser runs before SetUp and is held for the fixture's lifetime. DISPLAY
        // is set to a local display because a forwarded one counts as remote, as the remote test
        // shows.
        std::vector<std::unique_ptr<test::ScopedEnv>> scoped;
        for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION", "XRDP_SOCKET_PATH", "VNCDESKTOP"})
            scoped.push_back(std::make_unique<test::ScopedEnv>(name, std::nullopt));
        scoped.push_back(std::make_unique<test::ScopedEnv>("DISPLAY", ":0"));
        return scoped;
    }();
    std::unique_ptr<QMainWindow> owner;
};

// Expected dimming: 255 × (1 − 130/255) = 125 for each channel of white. The steps rise from 0 to
// 130 in tens, then fall from 118 to 8 in tens, so the fade-out never records 0 before the layer
// goes.
TEST_F(DimmedFormTest, LayerCoversTheOwnerFadesInToHalfAndOutAgain) {
    owner->show();
    Seen seen;
    EXPECT_EQ(QDialog::Accepted, Run(seen, true));
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(1, seen.layers);
    EXPECT_EQ(owner.get(), seen.layerOwner);
    EXPECT_EQ(owner->rect(), seen.layerRect);
    EXPECT_EQ(130, seen.opacity);
    EXPECT_TRUE(seen.layerVisible);
    // White under black at 130 of 255.
    EXPECT_NEAR(125, seen.ownerCentre.red(), 2);
    // Equal red and blue mean the layer darkens without a tint.
    EXPECT_EQ(seen.ownerCentre.red(), seen.ownerCentre.blue());

    std::vector<int> expected{0};
    for (int alpha = 10; alpha <= 130; alpha += 10) expected.push_back(alpha);
    for (int alpha = 118; alpha >= 8; alpha -= 10) expected.push_back(alpha);
    EXPECT_EQ(expected, LastDimmingSteps());
    EXPECT_TRUE(Layers(owner.get()).empty()) << "the layer is released after the dialog";
    const QImage after = owner->grab().toImage();
    EXPECT_EQ(QColor(Qt::white), after.pixelColor(after.width() / 2, after.height() / 2));
}

// A rejected dialog's result is returned too, and the fade-out still ends on step 8.
TEST_F(DimmedFormTest, ResultOfTheDialogIsPassedOnAlsoWhenCancelled) {
    owner->show();
    Seen seen;
    EXPECT_EQ(QDialog::Rejected, Run(seen, false));
    EXPECT_EQ(1, seen.layers);
    EXPECT_EQ(8, LastDimmingSteps().back());
}

// Each case gets a fresh owner. The dialog opens and returns Accepted, but no layer is made, no
// steps are recorded and the centre stays white.
TEST_F(DimmedFormTest, UnsuitableOwnerIsNotDimmed) {
    struct Case {
        const char* name;
        std::function<void(QMainWindow&)> prepare;
    };
    const Case cases[] = {
        {"minimised", [](QMainWindow& w) { w.showMinimized(); }},
        {"hidden", [](QMainWindow& w) { w.hide(); }},
        // The outer size counts, frame included.
        {"narrower than 100", [](QMainWindow& w) { w.setFixedSize(94, 300); w.show(); }},
        {"lower than 100", [](QMainWindow& w) { w.setFixedSize(300, 60); w.show(); }},
        {"without border", [](QMainWindow& w) { w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint); w.show(); }},
        {"tool window", [](QMainWindow& w) { w.setWindowFlags(Qt::Tool); w.show(); }},
    };
    for (const Case& c : cases) {
        owner = std::make_unique<QMainWindow>();
        owner->setGeometry(100, 100, 500, 400);
        Whiten(*owner);
        SetMainWindow(owner.get());
        c.prepare(*owner);
        Seen seen;
        EXPECT_EQ(QDialog::Accepted, Run(seen, true)) << c.name;
        EXPECT_TRUE(seen.opened) << c.name;
        EXPECT_EQ(0, seen.layers) << c.name;
        EXPECT_TRUE(LastDimmingSteps().empty()) << c.name;
        EXPECT_EQ(QColor(Qt::white), seen.ownerCentre) << c.name;
    }
}

// Setting either SSH_CONNECTION or XRDP_SESSION is enough for DimmingOwner to give null. A DISPLAY
// of localhost:10.0 counts as remote too.
TEST_F(DimmedFormTest, RemoteSessionCreatesNoLayer) {
    owner->show();
    for (const char* name : {"SSH_CONNECTION", "XRDP_SESSION"}) {
        test::ScopedEnv remote(name, "1");
        EXPECT_EQ(nullptr, DimmingOwner()) << name;
        Seen seen;
        Run(seen);
        EXPECT_TRUE(seen.opened) << name;
        EXPECT_EQ(0, seen.layers) << name;
    }
    test::ScopedEnv forwarded("DISPLAY", "localhost:10.0");
    Seen seen;
    Run(seen);
    EXPECT_EQ(0, seen.layers);
}

// A layer made directly on a shown owner starts at opacity 0 and covers the owner's rect, and it
// follows a resize. SetOpacity clamps into 0 to 255: 300 becomes 255 and -5 becomes 0.
TEST_F(DimmedFormTest, LayerFollowsTheOwnersSizeAndKeepsItsOpacityInRange) {
    owner->show();
    TDimmedForm layer(owner.get());
    ASSERT_NE(nullptr, layer.HP);
    EXPECT_EQ(QColor(Qt::black), layer.HP->palette().color(QPalette::Window));
    EXPECT_EQ(owner->rect(), layer.geometry());
    owner->resize(640, 480);
    EXPECT_EQ(QRect(0, 0, 640, 480), layer.geometry());
    EXPECT_EQ(0, layer.Opacity());
    layer.SetOpacity(300);
    EXPECT_EQ(255, layer.Opacity());
    layer.SetOpacity(-5);
    EXPECT_EQ(0, layer.Opacity());
}

}  // namespace
}  // namespace zr
