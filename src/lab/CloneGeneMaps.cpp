#include "lab/CloneGeneMaps.h"

namespace CloneGenes
{
    const std::vector<int>& warpModes()
    {
        // "Off" x3, "Bend +", "Bend -", "PWM", "Asym +", "Sync", "Mirror", "Soft Clip",
        // "Sine Fold", "LPF", "HPF", "Tube"
        static const std::vector<int> list { 0, 0, 0, 3, 4, 6, 7, 1, 10, 15, 17, 20, 21, 28 };
        return list;
    }

    const std::vector<int>& filterTypes()
    {
        // "Low 24", "High 12", "Band 12", "Peak 12", "Notch 12", "Comb +", "Comb -",
        // "Formant-I", "Acid", "Distort LP", "MG Low 24"
        static const std::vector<int> list { 5, 6, 8, 10, 11, 21, 22, 26, 31, 32, 3 };
        return list;
    }

    const std::vector<int>& percussiveNoiseFilterTypes()
    {
        // "High 12", "High 24", "Band 12", "Band 24"
        static const std::vector<int> list { 6, 7, 8, 9 };
        return list;
    }

    const std::vector<int>& noiseTypes()
    {
        // "White", "Pink", "Brown", "Digital", "Blue", "Violet", "Velvet", "Metallic" x2
        static const std::vector<int> list { 0, 1, 2, 4, 6, 7, 8, 12, 12 };
        return list;
    }
}
