object frmDigOut: TfrmDigOut
  Left = 300
  Top = 160
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Digital Output'
  ClientHeight = 453
  ClientWidth = 153
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object pnGround: TPanel
    Left = 0
    Top = 0
    Width = 153
    Height = 403
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    TabOrder = 0
    object ScrollBox: TScrollBox
      Left = 2
      Top = 2
      Width = 149
      Height = 399
      HorzScrollBar.Increment = 143
      VertScrollBar.Visible = False
      BorderStyle = bsNone
      Align = alClient
      TabOrder = 0
      object pnHeader: TPanel
        Left = 0
        Top = 0
        Width = 149
        Height = 19
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lbLabel: TExtLabel
          Left = 6
          Top = 3
          Width = 80
          Height = 14
          Caption = 'Karte #1'
          CaptionEnglish = 'Card #1'
          CaptionGerman = 'Karte #1'
        end
      end
      object pnPlaybackSel: TPanel
        Left = 0
        Top = 19
        Width = 149
        Height = 158
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 1
        object pnRouteParent: TPanel
          Left = 2
          Top = 0
          Width = 145
          Height = 80
          BevelOuter = bvNone
          TabOrder = 0
          object lbPlayback: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            Caption = ' Wiedergabe:'
            CaptionEnglish = ' Playback:'
            CaptionGerman = ' Wiedergabe:'
          end
          object btnProgram: TExtRadioButton
            Tag = 0
            Left = 10
            Top = 18
            Width = 130
            Height = 15
            Caption = ' Anwender&programm'
            Checked = True
            TabOrder = 0
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Application Program'
            CaptionGerman = ' Anwender&programm'
          end
          object btnAnaOut: TExtRadioButton
            Tag = 1
            Left = 10
            Top = 33
            Width = 130
            Height = 15
            Caption = ' Analog &Output'
            TabOrder = 1
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Analog &Output'
            CaptionGerman = ' Analog &Output'
          end
          object btnAnaInp: TExtRadioButton
            Tag = 2
            Left = 10
            Top = 48
            Width = 130
            Height = 15
            Caption = ' &Analog Input'
            TabOrder = 2
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' &Analog Input'
            CaptionGerman = ' &Analog Input'
          end
          object btnDigInp: TExtRadioButton
            Tag = 3
            Left = 10
            Top = 63
            Width = 130
            Height = 15
            Caption = ' Digital &Input'
            TabOrder = 3
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Digital &Input'
            CaptionGerman = ' Digital &Input'
          end
        end
        object pnFormat: TPanel
          Left = 2
          Top = 80
          Width = 145
          Height = 70
          BevelOuter = bvNone
          TabOrder = 1
          object lbFormat: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            Caption = ' Format:'
            CaptionEnglish = ' Format:'
            CaptionGerman = ' Format:'
          end
          object btnCons: TRadioButton
            Tag = 0
            Left = 10
            Top = 18
            Width = 120
            Height = 15
            Caption = ' &S/PDIF'
            TabOrder = 0
            OnClick = btnFormatClick
          end
          object btnProf: TRadioButton
            Tag = 1
            Left = 10
            Top = 33
            Width = 120
            Height = 15
            Caption = ' AES/&EBU'
            TabOrder = 1
            OnClick = btnFormatClick
          end
          object chkAudio: TCheckBox
            Left = 26
            Top = 49
            Width = 80
            Height = 17
            Caption = ' Audio'
            Checked = True
            State = cbChecked
            Enabled = False
            TabOrder = 2
            OnClick = chkAudioClick
          end
        end
        object bvLine: TBevel
          Left = 4
          Top = 154
          Width = 141
          Height = 2
          Shape = bsTopLine
        end
      end
      object pnLevel: TPanel
        Left = 8
        Top = 182
        Width = 137
        Height = 212
        BevelOuter = bvNone
        TabOrder = 2
        object pnMeter12: TPanel
          Left = 26
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 0
          object Meter1: TLevelMeter
            Tag = 0
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter2: TLevelMeter
            Tag = 1
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
        object lbScale1: TLabel
          Left = 81
          Top = 0
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale2: TLabel
          Left = 81
          Top = 26
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale3: TLabel
          Left = 81
          Top = 53
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale4: TLabel
          Left = 81
          Top = 99
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale5: TLabel
          Left = 81
          Top = 133
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale6: TLabel
          Left = 81
          Top = 149
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale7: TLabel
          Left = 81
          Top = 162
          Width = 28
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale8: TLabel
          Left = 81
          Top = 174
          Width = 28
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbLeft: TLabel
          Left = 32
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'L'
        end
        object lbRight: TLabel
          Left = 54
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'R'
        end
      end
    end
  end
  object pnChecks: TPanel
    Tag = -1
    Left = 0
    Top = 403
    Width = 153
    Height = 50
    Align = alClient
    TabOrder = 1
    object chkPlaybackSel: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 6
      Width = 170
      Height = 17
      Caption = ' &Wiedergabeauswahl'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkPlaybackSelClick
      CaptionEnglish = ' Playback &Select'
      CaptionGerman = ' &Wiedergabeauswahl'
    end
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 25
      Width = 170
      Height = 17
      Caption = ' Peak &Meter'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = chkPeakMeterClick
      CaptionEnglish = ' Peak &Meter'
      CaptionGerman = ' Peak &Meter'
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 96
    Visible = False
    TabOrder = 2
    object lbPlay: TLabel
      Left = 4
      Top = 4
      Width = 60
      Height = 14
      AutoSize = False
      Caption = ''
    end
    object chkRateFollows: TCheckBox
      Left = 4
      Top = 20
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 0
    end
    object chkOutInput: TCheckBox
      Left = 4
      Top = 38
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 1
    end
    object chkOutWave: TCheckBox
      Left = 4
      Top = 56
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 2
    end
    object ExtCheckBox2: TExtCheckBox
      Left = 4
      Top = 74
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 3
      CaptionEnglish = ''
      CaptionGerman = ''
    end
  end
  object secTimer: TTimer
    Enabled = False
    OnTimer = secTimerTimer
  end
end
