#pragma once

#include "form/form1.h"
#include "host/application.h"
#include "host/inspect.h"

#include <memory>
#include <vector>

// Keeps every call the form's code makes, in order.
class CallLog : public host::Recorder {
public:
    void record(const host::Call &call) override { calls.push_back(call); }
    std::vector<host::Call> calls;
};

// The window built from its stored layout, headless, with its Load handler run.
struct Fixture {
    Fixture();
    ~Fixture();

    std::unique_ptr<host::Form> form;
    CallLog log;
    std::unique_ptr<Form1> form1;

    template <class T>
    T &control(std::string_view name) const { return form->control<T>(name); }
};

// Call once from a test's initTestCase: the application's fixed style and fonts.
void setUpTestApplication();
