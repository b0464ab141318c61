// Plays the user of the windows' own controls in the window tests: clicks on a mini-HTML label's link and
// on a grid's row button, as the mouse would.
#pragma once

#include "gui/common/UHtmlLabel.h"

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zr::test {

// The position of the first character of a link, in the label's coordinates.
inline QPoint LinkPosition(const THTMLabel& label, const QString& target) {
    const QTextDocument* document = label.Document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != target) continue;
            const QTextLayout* layout = block.layout();
            const int inBlock = fragment.position() - block.position();
            const QTextLine line = layout->lineForTextPosition(inBlock);
            const qreal x = line.cursorToX(inBlock) + 2;
            const qreal y = line.y() + line.height() / 2;
            return (layout->position() + QPointF(x, y)).toPoint() + label.TextOrigin();
        }
    }
    ADD_FAILURE() << "no link " << target.toStdString();
    return {};
}

// A mouse click on the label's link to `target`.
inline void ClickLink(THTMLabel& label, const QString& target) {
    const QPoint at = LinkPosition(label, target);
    EXPECT_EQ(target, label.AnchorAt(at)) << "the link is not where the label shows it";
    QTest::mouseClick(&label, Qt::LeftButton, {}, at);
}

// Clicks the row button of a model row; when a menu opens, `act` gets it (and it closes afterwards).
inline void ClickRowButton(QTableView* grid, int modelRow, const std::function<void(QMenu&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    bool done = false;
    QObject::connect(poll, &QTimer::timeout, [poll, act, &done] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            done = true;
            poll->stop();
            poll->deleteLater();
            act(*menu);
            menu->close();
        }
    });
    poll->start();
    const QRect cell = grid->visualRect(grid->model()->index(modelRow, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // No menu opened: the poll is ours to end.
    if (!done) {
        poll->stop();
        poll->deleteLater();
    }
}

}  // namespace zr::test
