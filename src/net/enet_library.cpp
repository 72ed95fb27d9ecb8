/*
 * Counts live holders under a mutex, so that the first initialises ENet and the last shuts it
 * down; a holder whose start failed counts for nothing.
 */
#include "net/enet_library.h"

#include <enet/enet.h>

#include <mutex>

namespace net {
namespace {

std::mutex library_mutex;
int library_users = 0;

}  // namespace

EnetLibrary::EnetLibrary() {
    std::lock_guard lock(library_mutex);
    if (library_users == 0 && enet_initialize() != 0) return;
    ++library_users;
    ok_ = true;
}

EnetLibrary::~EnetLibrary() {
    if (!ok_) return;
    std::lock_guard lock(library_mutex);
    if (--library_users == 0) enet_deinitialize();
}

}  // namespace net
