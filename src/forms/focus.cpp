// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/focus.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QRadioButton>

namespace quillary {

namespace {

// Ring width, and the gap it may take outside the control.
constexpr int kRing = 2;

// The helper is parented to the group's first option and lives as long as that button. It holds
// QPointers, so options deleted earlier are skipped, not dereferenced.
class OptionFocus final : public QObject {
public:
    OptionFocus(const QList<QRadioButton*>& group, QObject* parent)
        : QObject(parent)
    {
        for (QRadioButton* option : group)
            group_.append(option);
        for (QRadioButton* option : group) {
            option->installEventFilter(this);
            // When an option becomes checked, the tab stops move to it. Focus follows only when
            // the group already had it, so a programmatic check never pulls focus in from
            // elsewhere.
            connect(option, &QRadioButton::toggled, this, [this, option](bool checked) {
                if (!checked)
                    return;
                // The tab stops are recomputed before focus moves, so the newly checked option is
                // already a StrongFocus tab stop when it takes the focus.
                fixTabStops();
                if (hasFocus())
                    option->setFocus(Qt::OtherFocusReason);
            });
        }
        fixTabStops();
    }

protected:
    // The filter always returns false, so the FocusIn still reaches the option. This filter only
    // schedules a move afterwards.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto* option = qobject_cast<QRadioButton*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* checked = checkedOption();
        // Focus given by a mouse click or a shortcut stays where the user put it. Only Tab, arrow
        // keys and program calls are redirected. A disabled or hidden checked option cannot take
        // focus, so it is left out.
        if (option && checked && checked != option && reason != Qt::MouseFocusReason
            && reason != Qt::ShortcutFocusReason && checked->isEnabled()
            && checked->isVisible()) {
            // Queued: the focus change under way is finished first.
            QPointer<QRadioButton> target(checked);
            QPointer<QRadioButton> from(option);
            QMetaObject::invokeMethod(
                this,
                [target, from, reason] {
                    // The move is checked again when it runs. Either button may be gone, the focus
                    // may have left, or the focused option may have become checked in the
                    // meantime. In any of these cases nothing moves.
                    if (target && from && from->hasFocus() && !from->isChecked())
                        target->setFocus(reason);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QRadioButton* checkedOption() const
    {
        for (const QPointer<QRadioButton>& option : group_)
            if (option && option->isChecked())
                return option;
        return nullptr;
    }
    bool hasFocus() const
    {
        for (const QPointer<QRadioButton>& option : group_)
            if (option && option->hasFocus())
                return true;
        return false;
    }
    void fixTabStops()
    {
        QRadioButton* checked = checkedOption();
        for (const QPointer<QRadioButton>& option : group_) {
            if (!option)
                continue;
            // With nothing checked, every option remains a tab stop so the group can still be
            // reached. Otherwise only the checked one is StrongFocus, and the rest stay reachable
            // by mouse through ClickFocus.
            option->setFocusPolicy(!checked || option == checked ? Qt::StrongFocus
                                                                 : Qt::ClickFocus);
        }
    }

    QList<QPointer<QRadioButton>> group_;
};

} // namespace

void keepFocusOnCheckedOption(const QList<QRadioButton*>& group)
{
    // An empty group has no first button to own the helper, so nothing is made.
    if (group.isEmpty())
        return;
    // No delete is needed: the first option deletes the helper along with itself.
    new OptionFocus(group, group.first());
}

// The mark is a transparent child laid over the whole form. It only paints the ring and passes all
// mouse input through.
FocusMark::FocusMark(QWidget* form)
    : QWidget(form)
    , form_(form)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(form->rect());
    // Watching the form keeps the overlay sized to it and the ring in place when the form moves or
    // resizes.
    form->installEventFilter(this);
    // focusChanged is application-wide. follow() keeps only widgets inside this form.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

void FocusMark::follow(QWidget* focused)
{
    // The previous control stops being watched before the new one is watched. Otherwise moves of
    // an old control would still reposition the ring.
    if (target_)
        target_->removeEventFilter(this);
    // Focus outside the form, or no focus at all, clears the target, and place() then erases the
    // ring.
    target_ = focused && form_->isAncestorOf(focused) ? focused : nullptr;
    if (target_)
        target_->installEventFilter(this);
    place();
}

void FocusMark::place()
{
    setGeometry(form_->rect());
    if (!target_) {
        // The old ring area is repainted before ring_ is emptied. paintEvent then draws nothing,
        // so the old ring disappears.
        update(ring_);
        ring_ = QRect();
        return;
    }
    const QRect control(target_->mapTo(form_, QPoint(0, 0)), target_->size());
    const QRect before = ring_;
    // The ring extends kRing pixels past each side of the control. For example, a 100×20 control
    // at (10,10) gives 104×24 at (8,8), cut to the form so it never spills outside.
    ring_ = control.adjusted(-kRing, -kRing, kRing, kRing).intersected(form_->rect());
    // Raising keeps the overlay above controls created or raised after it.
    raise();
    show();
    // Both the old and new ring areas are repainted, so the previous ring is erased in the same
    // pass.
    update(QRegion(before) + QRegion(ring_));
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == form_ || watched == target_)
            place();
        break;
    default:
        break;
    }
    return false;
}

void FocusMark::paintEvent(QPaintEvent*)
{
    if (ring_.isEmpty())
        return;
    QPainter p(this);
    // Gold: clear on the teal form, on the grey buttons and on the white
    // text boxes alike.
    QRegion ring(ring_);
    // Subtracting the inner rectangle leaves a frame kRing pixels wide, and the fill is clipped to
    // that frame.
    ring -= QRegion(ring_.adjusted(kRing, kRing, -kRing, -kRing));
    p.setClipRegion(ring);
    p.fillRect(ring_, QColor(255, 204, 0));
}

} // namespace quillary
