object MixControlWnd: TMixControlWnd
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Zentam'
  ClientHeight = 168
  ClientWidth = 159
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Visible = False
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 159
    Height = 113
    Align = alTop
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 0
    object chkAnalogInputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 4
      Width = 100
      Height = 17
      Caption = ' Analog Inputs'
      TabOrder = 0
      CaptionEnglish = ' Analog Inputs'
      CaptionGerman = ' Analog Inputs'
    end
    object chkDigitalInputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 21
      Width = 100
      Height = 17
      Caption = ' Digital Inputs'
      TabOrder = 1
      CaptionEnglish = ' Digital Inputs'
      CaptionGerman = ' Digital Inputs'
    end
    object chkAdatInputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 38
      Width = 100
      Height = 17
      Caption = ' ADAT Inputs'
      TabOrder = 2
      CaptionEnglish = ' ADAT Inputs'
      CaptionGerman = ' ADAT Inputs'
    end
    object chkAnalogOutputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 59
      Width = 100
      Height = 17
      Caption = ' Analog Outputs'
      TabOrder = 3
      CaptionEnglish = ' Analog Outputs'
      CaptionGerman = ' Analog Outputs'
    end
    object chkDigitalOutputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 76
      Width = 100
      Height = 17
      Caption = ' Digital Outputs'
      TabOrder = 4
      CaptionEnglish = ' Digital Outputs'
      CaptionGerman = ' Digital Outputs'
    end
    object chkAdatOutputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 92
      Width = 100
      Height = 17
      Caption = ' ADAT Outputs'
      TabOrder = 5
      CaptionEnglish = ' ADAT Outputs'
      CaptionGerman = ' ADAT Outputs'
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 141
    Width = 159
    Height = 27
    Align = alBottom
    TabOrder = 2
    object chkStayOnTop: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 6
      Width = 129
      Height = 17
      Caption = ' Immer im &Vordergrund'
      TabOrder = 0
      CaptionEnglish = ' Always On &Top'
      CaptionGerman = ' Immer im &Vordergrund'
    end
  end
  object Panel3: TPanel
    Left = 0
    Top = 113
    Width = 159
    Height = 28
    Align = alClient
    TabOrder = 1
    object chkSettings: TExtCheckBox
      Left = 8
      Top = 8
      Width = 97
      Height = 14
      Caption = ' &Einstellungen'
      TabOrder = 0
      CaptionEnglish = ' &Settings'
      CaptionGerman = ' &Einstellungen'
    end
  end
end
