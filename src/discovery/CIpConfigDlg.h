#pragma once
// A GigE Vision camera's IP configuration, from the camera list: what the camera says of its
// network (MAC, address, mask, gateway, schemes) and where it sits against this host's
// interfaces; a temporary address forced by MAC onto its link (suggested from the link's
// free addresses); and the persistent settings it starts with: DHCP, link-local only, or a
// persistent address. Every address is checked before it goes out, and every wait for the
// network keeps the windows going. It is window-modal and deletes itself when closed.

#include "camlib/NetworkSetup.h"

#include <QDialog>
#include <array>
#include <cstdint>

class FrameHost;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class CIpConfigDlg : public QDialog {
    Q_OBJECT

public:
    // Which of a field row's three fields.
    enum Field { Address, Mask, Gateway };

    CIpConfigDlg(camlib::NetworkSetup& network, FrameHost& host, uint32_t uniqueId, const QString& cameraName,
                 QWidget* parent);

    // Asks the camera and the host what there is to show; the dialog's first step.
    void Load();
    // "Force IP": the temporary address in the fields, checked, then sent.
    void OnForceIp();
    // "Apply": the persistent settings chosen, checked, then written.
    void OnApplyPersistent();

    QLineEdit* TemporaryField(Field field) const { return m_temporary[field]; }
    QLineEdit* PersistentField(Field field) const { return m_persistent[field]; }
    QRadioButton* SchemeButton(uint32_t scheme) const;
    QPushButton* ForceButton() const { return m_force; }
    QPushButton* ApplyButton() const { return m_apply; }
    // What the camera says of itself, one "name: value" line each.
    QString CameraText() const;
    // The outcome of the last step, or why it could not be taken.
    QString Status() const;

private:
    void ShowCamera();
    void ShowStatus(const QString& text, bool failure);
    // Grows the dialog to the height its texts need at its width.
    void FitContents();
    // Whether nothing answers at the address on the camera's link, said in the status if not.
    bool CheckFree(uint32_t address);
    // Reads the camera's place and what it says of its network, beside the windows.
    void Inspect();

    camlib::NetworkSetup& m_network;
    FrameHost& m_host;
    const uint32_t m_uniqueId;
    camlib::CameraPlace m_place;
    camlib::CameraNetwork m_camera;
    bool m_inspected = false;
    std::array<QLabel*, 7> m_values{};
    QLabel* m_reason = nullptr; // why this host cannot reach the camera
    std::array<QLineEdit*, 3> m_temporary{};
    std::array<QLineEdit*, 3> m_persistent{};
    std::array<QRadioButton*, 3> m_schemes{};
    QGroupBox* m_persistentBox = nullptr;
    QPushButton* m_force = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_status = nullptr;
};
