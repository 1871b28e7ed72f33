// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

namespace quillary {

class Dialogs;
class Printer;
struct PrintTarget;

// A print job: prints to the target, or answers false with the reason.
using PrintJob = std::function<bool(const PrintTarget& target, QString* error)>;

// Runs a print job on the default printer. When there is none, or the job
// fails there, the user is told why and offered to save the output as a PDF
// file instead, the save dialog offering suggestedPdf; `what` names the
// output in those messages ("summary"). A saved PDF file is told with its
// path.
void deliverPrintJob(Dialogs& dialogs, Printer& printer, const QString& what, const PrintJob& job,
                     const QString& suggestedPdf = QString());

} // namespace quillary
