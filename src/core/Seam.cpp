/*
 * Keeps the process-wide set of live seams and the state behind each one. Constructors add the
 * object's address and the destructor takes it out, under one mutex, while Unwired and Report walk
 * the set under the same mutex to build sorted lists.
 */
#include "core/Seam.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace seams {
namespace {
struct Registry {
    std::mutex lock;
    std::set<const SeamBase*> live;
};
Registry& Live() {
    static Registry* r = new Registry;  // outlives every static seam
    return *r;
}
void Add(const SeamBase* s) {
    std::lock_guard g(Live().lock);
    Live().live.insert(s);
}
}  // namespace

SeamBase::SeamBase(std::string_view name) : name_(name) { Add(this); }

// Registers the copy's own address, which is the one its destructor will erase.
SeamBase::SeamBase(const SeamBase& other)
    : name_(other.name_), emptyBecause_(other.emptyBecause_), wired_(other.wired_) {
    Add(this);
}

// Needs no registry change, since both objects are already in the set.
SeamBase& SeamBase::operator=(const SeamBase& other) {
    name_ = other.name_;
    emptyBecause_ = other.emptyBecause_;
    wired_ = other.wired_;
    return *this;
}

SeamBase::~SeamBase() {
    std::lock_guard g(Live().lock);
    Live().live.erase(this);
}

// leftEmpty() tests this text, so a blank reason is stored as "empty" to still count.
void SeamBase::LeaveEmpty(std::string_view why) { emptyBecause_ = why.empty() ? "empty" : std::string(why); }

void SeamBase::MarkWired() {
    if (wired_) {
        engine::Log::Error("seam " + name_ + " wired twice: the scene assembly wires each seam once");
        std::abort();
    }
    wired_ = true;
    emptyBecause_.clear();  // a part that came since fills what was empty on purpose
}

std::vector<std::string> Unwired() {
    std::vector<std::string> out;
    std::lock_guard g(Live().lock);
    for (const SeamBase* s : Live().live)
        if (!s->wired() && !s->leftEmpty()) out.push_back(s->name());
    // The set is ordered by address, so sorting by name gives a stable order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Report() {
    std::vector<std::string> out;
    std::lock_guard g(Live().lock);
    for (const SeamBase* s : Live().live)
        out.push_back(s->name() + (s->wired() ? ": wired" : s->leftEmpty() ? ": empty, " + s->emptyBecause() : ": UNWIRED"));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace seams
