// A device named twice through a symbolic link, as /dev/serial/by-id names a USB cable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jobs/on_many_links.hpp"
#include "radio_link/radio_fixture.hpp"

namespace {

TEST(PortNames, OneDeviceByALinkIsRefused) {
    radio_test::ScratchDir dir;
    std::ofstream(dir.file("tty")) << "";
    std::filesystem::create_symlink(dir.file("tty"), dir.file("alias"));
    EXPECT_EQ(jobs::same_device(jobs::name_ports({dir.file("tty"), dir.file("alias")})),
              dir.file("tty") + " and " + dir.file("alias") + " are the same device: give each port once");
    EXPECT_EQ(jobs::same_device(jobs::name_ports({dir.file("alias"), dir.file("other")})), "");
}

}  // namespace
