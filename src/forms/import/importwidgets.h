// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small makers of the import windows' controls.

#include "forms/import/named.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace quillary::importform {

// A combo box of choices, each with the value it stands for.
inline QComboBox* choices(QWidget* parent, const char* name, const QString& accessible,
                          std::initializer_list<std::pair<QString, QVariant>> items)
{
    auto* box = named(new QComboBox(parent), name, accessible);
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    return box;
}

inline void select(QComboBox* box, const QVariant& value)
{
    const int i = box->findData(value);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// A label's text is what a screen reader reads of it, not only its name;
// an empty label is read as what its emptiness means.
inline void showText(QLabel* label, const QString& text, const QString& whenEmpty)
{
    label->setText(text);
    label->setAccessibleName(text.isEmpty() ? whenEmpty : text);
}

// The types of kind, the chosen one current (the kind's default when it
// is none of them).
inline void fillTypes(QComboBox* box, const QStringList& types, const QString& chosen,
                      const QString& fallback)
{
    box->clear();
    box->addItems(types);
    const int i = box->findText(chosen.isEmpty() ? fallback : chosen);
    box->setCurrentIndex(i >= 0 ? i : box->findText(fallback));
}

inline QString plural(int n, const QString& one, const QString& many)
{
    return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(QLocale().toString(n)) + many;
}

} // namespace quillary::importform
