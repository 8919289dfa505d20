#pragma once
// Checks of what a class publishes: each name of a list is found through the object's class
// table; a value set by name is what the class's own getter answers; an event handler set by
// name is the one the class's own member holds.
#include "rtl/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <type_traits>

namespace test_support {

inline void ExpectPublished(const TObject* object, std::initializer_list<const char*> names) {
    for (const char* name : names)
        EXPECT_NE(GetPropInfo(object, name), nullptr) << object->ClassName() << "." << name;
}

// An integer, boolean or enumeration set by name, read back through the getter.
template <class C> struct OrdinalByName {
    template <class Owner, class R>
    OrdinalByName(const char* n, Int64 v, R (Owner::*get)() const)
        : name(n), value(v), read([get](C& c) { return static_cast<Int64>((c.*get)()); }) {}
    OrdinalByName(const char* n, Int64 v, std::function<Int64(C&)> get)
        : name(n), value(v), read(std::move(get)) {}

    const char* name;
    Int64 value;
    std::function<Int64(C&)> read;
};

template <class C>
void ExpectOrdinalsByName(C* object, std::initializer_list<OrdinalByName<C>> cases) {
    for (const OrdinalByName<C>& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(GetPropInfo(object, c.name), nullptr);
        SetOrdProp(object, c.name, c.value);
        EXPECT_EQ(c.read(*object), c.value);
        EXPECT_EQ(GetOrdProp(object, c.name), c.value);
    }
}

// A handler set by name lands in the member and reads back by name; an empty one clears it.
template <class C> struct EventByName {
    template <class Owner, class E>
    EventByName(const char* n, E Owner::*member)
        : name(n), check([n, member](C& c) {
              SetMethodProp<E>(&c, n, E([](auto&&...) {}));
              EXPECT_TRUE(static_cast<bool>(c.*member));
              EXPECT_TRUE(static_cast<bool>(GetMethodProp<E>(&c, n)));
              SetMethodProp<E>(&c, n, E());
              EXPECT_FALSE(static_cast<bool>(c.*member));
          }) {}

    const char* name;
    std::function<void(C&)> check;
};

template <class C>
void ExpectEventsByName(C* object, std::initializer_list<EventByName<C>> events) {
    for (const EventByName<C>& e : events) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(GetPropInfo(object, e.name), nullptr);
        EXPECT_EQ(PropType(object, e.name), tkMethod);
        e.check(*object);
    }
}

} // namespace test_support
