#include "menu_screens.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/png_file.h"

namespace menu_screens {

bool Png::Load(const std::string& path) {
    testing_support::PngFile file;
    if (!file.Load(path)) return false;
    width = file.width;
    height = file.height;
    rgba = std::move(file.rgba);
    return true;
}

int Differing(const Png& a, const Png& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90) ++n;
        }
    return n;
}

std::uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

app_test::RunResult RunScript(const std::string& name, const std::string& lines) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string config = dir + "/" + name + "-config";
    std::filesystem::create_directories(config + "/Orvik");
    std::ofstream(config + "/Orvik/regions.txt") << "eu = 127.0.0.1:" << FreeUdpPort() << "\n";
    std::ofstream(dir + "/" + name + ".txt") << lines;
    const std::string env = app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + config + " ORVIK_DATA_DIR=" + dir + "/" + name + "-data";
    return app_test::RunOrvik(env, "--script " + dir + "/" + name + ".txt");
}

}  // namespace menu_screens
