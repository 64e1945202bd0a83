#pragma once

#include "serial/CRegisterSerialPort.h"
#include "serial/LibraryRegisterAccess.h"
#include "windows/CChildFrame.h"

#include <memory>

class CSerialView;

namespace camlib {
class CameraLibrary;
}

// The fixed-size window that configures a camera's serial port and sends and receives
// lines through it, polling for received bytes while connected.
class CSerialFrame : public CChildFrame {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Serial;
    enum class State { NoPort, Disconnected, Connected };

    static constexpr int FrameWidth = 610;
    static constexpr int FrameHeight = 420;
    static constexpr int PollIntervalMs = 250;

    // Asks the camera for its port and shows what it offers, or that it has none.
    CSerialFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
                 const camlib::CameraDescription& description);
    ~CSerialFrame() override;

    void OnForwardedCommand(const CommandNotice&) override {}

    CSerialView* View() const { return m_view; }
    State GetState() const { return m_state; }
    bool IsPolling() const { return m_timerId != 0; }

protected:
    void OnDestroy() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void FillSettings(const SerialPortInquiry& inquiry);
    void ChangeSetting(SerialSetting setting, int index);
    void Connect();
    void Disconnect();
    void Send();
    void Poll();
    void EnterState(State state);
    void StopPolling();

    LibraryRegisterAccess m_registers;
    // Null until Create has joined the main area. It keeps a reference to m_registers, so it must
    // stay declared after it and be destroyed first.
    std::unique_ptr<CRegisterSerialPort> m_port;
    CSerialView* m_view = nullptr;
    State m_state = State::NoPort;
    // Zero means no timer runs, which is what IsPolling tests; Qt gives running timers non-zero
    // ids.
    int m_timerId = 0;
};
