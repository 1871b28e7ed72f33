// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/helpbrowser.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>

// The guide is compiled into the library; a static library's resources are
// registered explicitly, and only from the global namespace.
static void registerGuideResource()
{
    Q_INIT_RESOURCE(quillary_help);
}

namespace quillary {

namespace {

// Runs a function once the watched widget is hidden.
class WhenHidden final : public QObject {
public:
    WhenHidden(QWidget* watched, std::function<void()> then)
        : QObject(watched)
        , then_(std::move(then))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // At once: a modal window on the stack is gone right after it
        // closes, and its own windows with it.
        if (event->type() == QEvent::Hide && watched == parent()) {
            watched->removeEventFilter(this);
            then_();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// A text browser that follows only the guide's own links.
class GuideBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() != QLatin1String("qrc"))
            return {};
        return QTextBrowser::loadResource(type, name);
    }
};

// Puts a window that is shown for the first time over the window it is
// asked from, wholly on that window's screen: a window manager may leave a
// new window partly off the screen.
void placeOver(QWidget* window, QWidget* anchor)
{
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect space = screen->availableGeometry();
    const QSize size = window->size().boundedTo(space.size() - QSize(40, 60));
    window->resize(size);
    QRect place(QPoint(), size);
    place.moveCenter(anchor ? anchor->frameGeometry().center() : space.center());
    // Room for the frame's title bar above.
    place.moveLeft(std::clamp(place.left(), space.left(), space.right() - size.width()));
    place.moveTop(std::clamp(place.top(), space.top() + 30, space.bottom() - size.height()));
    window->move(place.topLeft());
}

} // namespace

HelpBrowser::HelpBrowser()
{
    registerGuideResource();
}

HelpBrowser::~HelpBrowser()
{
    delete window_;
}

QString HelpBrowser::guideUrl()
{
    return QStringLiteral("qrc:/quillary/help/guide.html");
}

QWidget* HelpBrowser::window() const
{
    return window_;
}

void HelpBrowser::create()
{
    window_ = new QWidget(nullptr, Qt::Window);
    placed_ = false;
    window_->setObjectName(QStringLiteral("helpWindow"));
    window_->setWindowTitle(QStringLiteral("Quillary User Guide"));
    // The guide's window alone never keeps the program running.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new GuideBrowser(window_);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    browser_->document()->setDocumentMargin(12);
    layout->addWidget(browser_);
    window_->resize(620, 560);
    // Closed from the keyboard like any reading window.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
          QKeySequence(QKeySequence::Close)}) {
        auto* close = new QShortcut(keys, window_);
        QObject::connect(close, &QShortcut::activated, window_.data(), &QWidget::close);
    }
    browser_->setSource(QUrl(guideUrl()));
}

void HelpBrowser::attachTo(QWidget* owner)
{
    if (window_->parentWidget() == owner)
        return;
    if (watcher_)
        watcher_->deleteLater();
    const bool shown = window_->isVisible();
    const QRect place = window_->geometry();
    window_->setParent(owner, Qt::Window);
    if (shown) {
        window_->setGeometry(place);
        window_->show();
    }
    if (!owner)
        return;
    // When the modal window closes, the guide stays open on its own instead
    // of going with it.
    watcher_ = new WhenHidden(owner, [this] { attachTo(nullptr); });
}

void HelpBrowser::showSection(const QString& section)
{
    if (!window_)
        create();
    QWidget* modal = QApplication::activeModalWidget();
    attachTo(modal && modal != window_ ? modal->window() : nullptr);
    browser_->setSource(QUrl(guideUrl()));
    // At the top for the contents; a section's heading at the top of the
    // window.
    browser_->verticalScrollBar()->setValue(0);
    if (section != guide::kContents)
        browser_->scrollToAnchor(section);
    if (!placed_) {
        placeOver(window_, modal ? modal : QApplication::activeWindow());
        placed_ = true;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace quillary
