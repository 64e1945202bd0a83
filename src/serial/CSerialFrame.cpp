#include "serial/CSerialFrame.h"

#include "core/FrameHost.h"
#include "serial/CSerialView.h"
#include "windows/LogFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimerEvent>

namespace {
// Traces for a developer, off unless enabled through the logging rules; the user never sees them.
Q_LOGGING_CATEGORY(serialTrace, "vistrel.serial", QtWarningMsg)

const char* const SentPrefix = "> ";
const char* const ReceivedPrefix = "< ";
} // namespace

CSerialFrame::CSerialFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
                           const camlib::CameraDescription& description)
    : CChildFrame(host, description, ChildKind::SerialIO, CaptionAndCloseBox), m_registers(library),
      m_port(std::make_unique<CRegisterSerialPort>(m_registers, handle))
{
    m_view = new CSerialView(this);
    setWidget(m_view);
    FixFrameSize(FrameWidth, FrameHeight);

    connect(m_view->ConnectButton(), &QPushButton::clicked, this, &CSerialFrame::Connect);
    connect(m_view->DisconnectButton(), &QPushButton::clicked, this, &CSerialFrame::Disconnect);
    connect(m_view->SendButton(), &QPushButton::clicked, this, &CSerialFrame::Send);
    connect(m_view->SaveButton(), &QPushButton::clicked, this,
            [this] { SaveLogToFile(*this, Host().GetPrompts(), *m_view->List(), QStringLiteral("serial")); });
    connect(m_view->Edit(), &QLineEdit::returnPressed, this, &CSerialFrame::Send);

    const SerialPortInquiry inquiry = m_port->Inquire();
    if (inquiry.exists) {
        FillSettings(inquiry);
    } else {
        qCDebug(serialTrace, "Camera don't support serial?");
        EnterState(State::NoPort);
    }
}

// The port stays open in the camera when the window goes: nothing is written on closing.
CSerialFrame::~CSerialFrame() = default;

void CSerialFrame::FillSettings(const SerialPortInquiry& inquiry)
{
    for (SerialSetting setting : AllSerialSettings) {
        QComboBox* box = m_view->SettingBox(setting);
        for (uint32_t code : SupportedCodes(inquiry.capabilities, setting))
            box->addItem(tr(SerialCodeText(setting, code)), code);
        box->setCurrentIndex(box->findData(DecodeSetting(inquiry.settings, setting)));
        // Connected only now, so that showing the camera's settings writes nothing back.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, setting](int index) { ChangeSetting(setting, index); });
    }
    EnterState(State::Disconnected);
}

void CSerialFrame::ChangeSetting(SerialSetting setting, int index)
{
    if (index < 0)
        return;
    // A refused change is not shown: the box keeps the new choice.
    m_port->SetSetting(setting, m_view->SettingBox(setting)->itemData(index).toUInt());
}

void CSerialFrame::Connect()
{
    if (m_port->Open() != camlib::ErrSuccess) {
        qCDebug(serialTrace, "FAILED!");
        return;
    }
    m_timerId = startTimer(PollIntervalMs);
    EnterState(State::Connected);
}

void CSerialFrame::Disconnect()
{
    m_port->Close();
    StopPolling();
    EnterState(State::Disconnected);
}

void CSerialFrame::StopPolling()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void CSerialFrame::OnDestroy()
{
    // The frame outlives its window until its deferred deletion; a poll meanwhile would
    // acknowledge bytes nobody sees. The port itself stays open in the camera.
    StopPolling();
    CChildFrame::OnDestroy();
}

void CSerialFrame::Send()
{
    // Latin-1 keeps one byte per character both ways, so what is typed is what the port sends.
    const QString text = m_view->Edit()->text().left(CRegisterSerialPort::LineCapacity);
    if (text.isEmpty() || !m_port->SendLine(text.toLatin1().toStdString()))
        return;
    m_view->AppendLine(QLatin1String(SentPrefix) + text);
    m_view->Edit()->clear();
}

void CSerialFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        CChildFrame::timerEvent(event);
        return;
    }
    Poll();
}

void CSerialFrame::Poll()
{
    if (const auto line = m_port->PollReceive()) {
        m_view->AppendLine(QLatin1String(ReceivedPrefix) +
                           QString::fromLatin1(line->data(), static_cast<qsizetype>(line->size())));
    }
}

void CSerialFrame::EnterState(State state)
{
    m_state = state;
    const bool disconnected = state == State::Disconnected;
    const bool connected = state == State::Connected;
    for (SerialSetting setting : AllSerialSettings)
        m_view->SettingBox(setting)->setEnabled(disconnected);
    m_view->ConnectButton()->setEnabled(disconnected);
    m_view->DisconnectButton()->setEnabled(connected);
    m_view->SendButton()->setEnabled(connected);
    m_view->Edit()->setEnabled(connected);
    // Disabled controls alone do not say why nothing can be done.
    m_view->SetStatus(state == State::NoPort ? tr("This camera has no serial port.")
                      : connected            ? tr("Connected.")
                                             : tr("Not connected."));
}
