/*
 * Turns physics callbacks into short strings that tests can compare, and keeps the contacts and
 * entered colliders for closer checks. Several components may write to one journal, which they
 * hold by reference, so it must outlive them all.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/core/scene_object.h"

namespace legion::test {

// Writes the trigger and contact events its object hears into a shared journal:
// "self+other" and "self-other" for triggers, "self*other" and "self/other" for contacts.
class PhysicsJournal : public Component {
public:
    explicit PhysicsJournal(std::vector<std::string>& journalRef) : journal(journalRef) {}

    std::vector<std::string>& journal;
    std::vector<Contact> contactsEntered;
    std::vector<Contact> contactsExited;
    std::vector<Ref<Collider>> triggersEntered;

protected:
    void OnTriggerEntered(Collider& other) override {
        triggersEntered.emplace_back(&other);
        Note("+", other);
    }
    void OnTriggerExited(Collider& other) override { Note("-", other); }
    void OnContactEntered(const Contact& contact) override {
        contactsEntered.push_back(contact);
        Note("*", *contact.other);
    }
    void OnContactExited(const Contact& contact) override {
        contactsExited.push_back(contact);
        Note("/", *contact.other);
    }

private:
    // For an object "a" that hears trigger "b" enter, this writes "a+b". If "b" has a journal too,
    // its own callback adds "b+a", so one meeting can leave two entries.
    void Note(const char* what, const Collider& other) {
        journal.push_back(GetSceneObject().Name() + what + other.GetSceneObject().Name());
    }
};

}  // namespace legion::test
