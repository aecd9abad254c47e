/*
 * Keeps track of where in a JSON document reading stands and turns failures into errors that name
 * that place. Enter objects push and pop path tokens as readers go down into values, and Fail
 * joins the tokens into the location of the ContentError it throws. ContentErrors gathers such
 * errors up to a limit, and ThrowAll sends them out as one.
 */
#include "platform/content/ReadContext.h"

#include "platform/content/TypeRegistry.h"

namespace engine::content {

namespace {

// JSON pointer escaping in a single pass, so a "~" just written is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string EscapePointerToken(std::string_view token) {
    std::string out;
    for (char ch : token) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ errors

bool ContentErrors::Add(const ContentError& error) {
    // Returns false only when the list is full; a problem already kept counts as success and takes
    // no room.
    auto keep = [&](const ContentError& e) {
        if (kept_.contains(e.what())) {
            return true;
        }
        if (errors_.size() >= kLimit) {
            truncated_ = true;
            return false;
        }
        // Stored without its further problems, which Add passes through here one at a time, so the
        // list stays flat.
        ContentError alone = e;
        alone.SetMore({});
        kept_.insert(alone.what());
        errors_.push_back(std::move(alone));
        return true;
    };
    if (!keep(error)) {
        return false;
    }
    for (const ContentError& more : error.more()) {
        if (!keep(more)) {
            return false;
        }
    }
    return errors_.size() < kLimit;
}

void ContentErrors::ThrowAll() const {
    // Needs at least one kept error, since front() of an empty vector is undefined.
    ContentError first = errors_.front();
    std::vector<ContentError> more(errors_.begin() + 1, errors_.end());
    // A list that is exactly full counts too: Add has returned false by then, so reading may have
    // ended early.
    if (truncated_ || errors_.size() >= kLimit) {
        more.emplace_back(first.file(), "",
                          "stopped after " + std::to_string(kLimit) + " problems; there may be more");
    }
    first.SetMore(std::move(more));
    throw first;
}

// ------------------------------------------------------------------ reading

std::string ReadContext::pointer() const {
    // Tokens are already escaped when pushed: objects, 0, name gives "/objects/0/name", and the
    // document's root gives an empty string.
    std::string out;
    for (const auto& token : path_) {
        out += '/';
        out += token;
    }
    return out;
}

void ReadContext::Fail(const std::string& problem) const {
    throw ContentError(file_, pointer(), problem);
}

ReadContext::Enter::Enter(ReadContext& context, std::string_view key) : context_(context) {
    context_.path_.push_back(EscapePointerToken(key));
}

ReadContext::Enter::Enter(ReadContext& context, size_t index) : context_(context) {
    context_.path_.push_back(std::to_string(index));
}

// Runs during unwinding as well, so after a caught failure the path is back at the outer value;
// Fail has copied the location by then.
ReadContext::Enter::~Enter() {
    context_.path_.pop_back();
}

std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::array:
            return "a list of " + std::to_string(value.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

std::string RefTarget::Describe() const {
    switch (category) {
        case Category::SceneObject:
            return "a scene object";
        case Category::Component:
            // The base class stands for any component, so no type name is looked up for it.
            return type == typeid(engine::Component) ? "a component"
                                                     : "a " + Types().NameOf(type) + " component";
        case Category::Asset:
            return type == typeid(engine::Asset) ? "an asset" : "a " + Types().NameOf(type) + " asset";
        case Category::Any:
            break;
    }
    return "a scene object, component or asset";
}

}  // namespace engine::content
