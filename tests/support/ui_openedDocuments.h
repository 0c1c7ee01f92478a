// Stands in for the desktop while it lives: a document a window asks to open
// is recorded, by its address and its local path, and nothing is opened.
#pragma once

#include "platform/widgets/showWorkbook.h"

#include <QStringList>
#include <QUrl>

#include <vector>

class OpenedDocuments {
public:
    OpenedDocuments() {
        sheet::setDocumentOpener([this](const QUrl& url) {
            urls.push_back(url);
            paths << url.toLocalFile();
            return true;
        });
    }
    ~OpenedDocuments() { sheet::setDocumentOpener({}); }
    OpenedDocuments(const OpenedDocuments&) = delete;
    OpenedDocuments& operator=(const OpenedDocuments&) = delete;

    // In the order asked.
    std::vector<QUrl> urls;
    QStringList paths;
};
