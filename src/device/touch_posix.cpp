#include "touch.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

void touch_serial_port(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return; // missing, busy or refused
    // A port another program holds exclusively (as Qt's QSerialPort does) is
    // left alone: root may open it anyway, but must not change its speed.
    bool held = false;
#ifdef TIOCGEXCL
    int exclusive = 0;
    held = ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#endif
    termios settings{};
    if (!held && tcgetattr(fd, &settings) == 0) {
        cfsetispeed(&settings, B1200);
        cfsetospeed(&settings, B1200);
        settings.c_cflag |= HUPCL; // drop DTR on close: that is what restarts the device
        tcsetattr(fd, TCSANOW, &settings);
    }
    ::close(fd);
}

bool serial_port_permitted(const std::string& name) {
    // access() asks with the real user's rights, which are the ones avrdude runs with.
    return ::access(name.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
}
