#pragma once

#include "lang/lang.h"
#include "platform/services.h"
#include "platform/settings_store.h"

#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <memory>

class QLabel;

namespace morvex {

class IncidentEditor;
class MDI_Morvex;
class ProgramLock;

// The start-up window: never shown. It picks the folder the program's files live in, reads the
// stored language, opens the editor of that language inside the host window and closes itself.
class Arranque_FRM : public QWidget {
    Q_OBJECT
public:
    explicit Arranque_FRM(const Services& services, QWidget* parent = nullptr);
    ~Arranque_FRM() override;

    // The whole start-up. False when the program must end at once (another copy is open on the
    // same folder); nothing was touched then.
    bool start();

    MDI_Morvex* host() const { return m_host.get(); }
    IncidentEditor* editor() const;
    // The folder in use for the data file, the INI files and the pictures.
    QString dataFolder() const { return m_folder; }

    // Shows the Spanish editor when Label_Pasword holds exactly "Castellano", otherwise the
    // Catalan one.
    void Cargar_Valores();
    // The settings the start-up changed are still to be written (they are, once the host
    // window has been drawn, or when it closes first).
    bool writesHeld() const { return m_heldWrites != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Probe { Usable, InUse, Unusable };
    Probe probeFolder(const QString& folder, QString* reason);
    bool chooseFolder();
    void closeItself(bool wasCastellano);
    // Writes what the start-up changed in the settings; says once when they could not be.
    void releaseWrites();
    // The toolkit's own words (the buttons of the message boxes) in this language.
    void useToolkitTexts(Lang lang);

    Services m_services;
    QLabel* m_labelPasword;
    std::unique_ptr<ProgramLock> m_lock;
    std::unique_ptr<Folders> m_foldersInUse;
    QTranslator m_toolkitTexts;
    std::unique_ptr<MDI_Morvex> m_host;
    // The host deletes the editor when it closes.
    QPointer<IncidentEditor> m_editor;
    QString m_folder;
    // The start-up's settings wait until the first paint: nothing on disk before it.
    std::unique_ptr<SettingsStore::Batch> m_heldWrites;
};

} // namespace morvex
