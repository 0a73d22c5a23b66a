#pragma once

// The picture window, Captura_castellano_FRM / Captura_catalan_FRM: a folder browser whose
// pictures are packed into "Morvex_picture.dat" in the program's folder, and the viewer and
// extractor of that archive. One class for both languages.

#include "lang/lang.h"
#include "platform/services.h"
#include "record/incident_identity.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace morvex::pictures {

class PictureViewer;

// Dir1: the folders from the file system's root down to the current one, then the current
// folder's sub-folders. Activating an entry (double click, Enter) opens it.
class FolderList;

class PictureWindow final : public QWidget {
    Q_OBJECT
public:
    PictureWindow(Lang lang, const Services& services, QWidget* parent = nullptr);

    Lang lang() const { return m_lang; }
    static QString variantName(Lang lang);

    // Com_directorio: points the folder list at the start folder (the user's home folder).
    void Com_directorio();
    // The folder list's current folder; false (and the list stays) when it cannot be read.
    bool setFolder(const QString& path, QString* error = nullptr);
    QString folder() const { return m_folder; }

    // The buttons' clicks.
    void packPictures();
    void showPictures();
    void extractPictures();
    void openMakerAddress();

    PictureViewer* viewer() const { return m_viewer; }

    // The incident the form holds: an archive packed here is recorded as packed for it.
    void setIncidentProvider(std::function<IncidentIdentity()> provider) { m_incident = std::move(provider); }

private:
    void buildBrowser();
    void buildHelp();
    void fillDrives();
    void driveChosen(int index);
    void filesChanged();
    QString programFolder() const;

    Lang m_lang;
    Services m_services;
    QString m_folder;

    QFrame* m_frame1 = nullptr;
    QComboBox* m_drives = nullptr;
    FolderList* m_dirs = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_extract = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_logo = nullptr;
    PictureViewer* m_viewer = nullptr;
    std::function<IncidentIdentity()> m_incident;
};

} // namespace morvex::pictures
