#pragma once

// A person before a station document: chooses the station of a name when a
// project offers several (none without a name), keeps what the document
// tells, asks and reports as failures, and answers the questions as set
// (OK unless told otherwise).

#include "tessik/app/StationUi.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/model/KatalogTree.h"

#include "framework/Document.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::tessik {

inline const CHWKatalog& stationCatalogue()
{
    static const CHWKatalog built = [] {
        CHWKatalog c;
        c.BuildHWKatalog();
        return c;
    }();
    return built;
}

struct StationPerson : framework::DocumentHost, StationUi
{
    std::string station;
    std::vector<std::string> offered;
    std::vector<std::pair<uint32_t, std::string>> told;
    std::vector<std::string> failures;
    std::vector<std::pair<uint32_t, std::string>> asked;
    bool answer = true; // OK to every question

    StationPerson()
    {
        framework::setDocumentHost(this);
        StationDialogs dialogs;
        dialogs.chooseStation = [this](const std::vector<std::string>& names) {
            offered = names;
            const auto at = std::find(names.begin(), names.end(), station);
            return at == names.end() ? -1 : int(at - names.begin());
        };
        dialogs.tell = [this](uint32_t id, const std::string& argument) { told.emplace_back(id, argument); };
        dialogs.ask = [this](uint32_t id, const std::string& argument) {
            asked.emplace_back(id, argument);
            return answer;
        };
        SetStationDialogs(std::move(dialogs));
    }
    ~StationPerson() override
    {
        SetStationDialogs({});
        framework::setDocumentHost(nullptr);
    }
    int askSaveChanges(const framework::Document&) override { return 1; }
    std::optional<std::string> choosePathToSave(const framework::Document&) override { return std::nullopt; }
    void reportFileError(const framework::Document&, const std::string& path, bool, const std::string& reason) override
    {
        failures.push_back(path + "\n" + reason);
    }
    int message(uint32_t id, Buttons) override
    {
        told.emplace_back(id, std::string());
        return 2;
    }
};

} // namespace tarlon::tessik
