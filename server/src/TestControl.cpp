/*
 * Holds the faults and entry-server switches that tests set, all behind one mutex; kindNamed()
 * only maps a name and needs no lock. Faults wait in the order they were armed, and take() hands
 * out the first one for a path, so a later fault for that path waits until the earlier is used up.
 */
#include "TestControl.h"

void TestControl::arm(Fault fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

std::optional<Fault> TestControl::take(const std::string& path)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->path != path) continue;
        Fault fault = *it;
        // With times 2, the first call leaves 1 and the second removes the entry. A times of -1 is
        // not counted down.
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void TestControl::clear()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
    emptyServerList_ = false;
    packages_.reset();
}

void TestControl::setEmptyServerList(bool empty)
{
    std::lock_guard lock(mutex_);
    emptyServerList_ = empty;
}

bool TestControl::emptyServerList() const
{
    std::lock_guard lock(mutex_);
    return emptyServerList_;
}

void TestControl::setPackages(std::optional<std::vector<std::string>> names)
{
    std::lock_guard lock(mutex_);
    packages_ = std::move(names);
}

std::optional<std::vector<std::string>> TestControl::packages() const
{
    std::lock_guard lock(mutex_);
    return packages_;
}

std::optional<Fault::Kind> TestControl::kindNamed(const std::string& name)
{
    if (name == "delay") return Fault::Kind::Delay;
    if (name == "cut") return Fault::Kind::Cut;
    if (name == "invalid_json") return Fault::Kind::InvalidJson;
    if (name == "status") return Fault::Kind::Status;
    return std::nullopt;
}
